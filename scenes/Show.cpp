// Show — the tables of the scenes, the steps and the steps' starts.
#include "Show.h"

#include <cstdio>
#include <stdexcept>

#include "DemoState.h"
#include "Scenes.h"

// Kept in render order, not show order. SceneByNumber scans it front to back and returns the first
// match, so each number from 1 to 15 must appear exactly once for every scene to be reachable.
const ShowScene showScenes[showSceneCount] = {
    {2, &showScene02, InitScene02, DrawScene02, nullptr, ResetScene02,
     "Spinning dot disc"},
    {14, &showScene14, InitScene14, DrawScene14, nullptr, ResetScene14,
     "Morphing dot rosette"},
    {4, &showScene04, InitScene04, DrawScene04, DoneScene04, ResetScene04,
     "Ring of balls before a lit wall"},
    {12, &showScene12, InitScene12, DrawScene12, DoneScene12, ResetScene12,
     "Orbiting spheres before a tumbling red wall"},
    {10, &showScene10, InitScene10, DrawScene10, DoneScene10, ResetScene10,
     "Ring of pulsing cubes before a lit wall"},
    {1, &showScene01, InitScene01, DrawScene01, DoneScene01, ResetScene01,
     "Bead rings, lattice and drifting panels"},
    {3, &showScene03, InitScene03, DrawScene03, DoneScene03, ResetScene03,
     "Chain ring in a reflecting tunnel"},
    {13, &showScene13, InitScene13, DrawScene13, DoneScene13, ResetScene13,
     "Spinning heart, flying greetings and spectrum bars"},
    {5, &showScene05, InitScene05, DrawScene05, DoneScene05, ResetScene05,
     "Nested glowing cubes and spectrum bars"},
    {8, &showScene08, InitScene08, DrawScene08, DoneScene08, ResetScene08,
     "Linked rings"},
    {7, &showScene07, InitScene07, DrawScene07, nullptr, ResetScene07,
     "Nested translucent boxes"},
    {9, &showScene09, InitScene09, DrawScene09, DoneScene09, ResetScene09,
     "Spiked torus before a zooming backdrop"},
    {11, &showScene11, InitScene11, DrawScene11, DoneScene11, ResetScene11,
     "Glowing lattice torus before a turning backdrop"},
    {6, &showScene06, InitScene06, DrawScene06, DoneScene06, ResetScene06,
     "Zooming picture with two floating overlays"},
    {15, &showScene15, InitScene15, DrawScene15, nullptr, ResetScene15,
     "Closing two-texture picture and music fade-out"},
};

// One baked start state per step, in step order; the initialisers come from the included file.
const StepStartState stepStartStates[showStepCount] = {
#include "StepStartStates.inc"
};

const StepStartState silentStepStartStates[showStepCount] = {
#include "StepStartStatesSilent.inc"
};

const ShowScene& SceneByNumber(int number)
{
    for (const ShowScene& scene : showScenes)
        if (scene.number == number) return scene;
    // An unknown number throws rather than yielding a reference. ActiveSceneNumbers asks for every
    // number from 1 to showSceneCount, so a gap in the table makes it throw.
    throw std::out_of_range("no scene " + std::to_string(number));
}

std::string ActiveSceneNumbers()
{
    std::string s;
    // Walks numbers rather than the table, so scenes come out by number, not by render order. With
    // 07 and 08 both raised it gives "07+08", though 08 is drawn first.
    for (int number = 1; number <= showSceneCount; ++number) {
        if (!*SceneByNumber(number).flag) continue;
        // %02d of 1 to 15 fills two characters plus the terminator.
        char nn[4];
        std::snprintf(nn, sizeof nn, "%02d", number);
        if (!s.empty()) s += '+';
        s += nn;
    }
    return s;
}

int StepOfFrame(long frame)
{
    // Steps rise by first frame, so the last step whose start is at or before the frame wins.
    // Frame 5203 gives step 7, since step 8 starts at 5965. Frames before 1 give step 1 and frames
    // past the end give 14.
    int step = 1;
    while (step < showStepCount && stepFirstFrame(step + 1) <= frame) ++step;
    return step;
}

std::string StepScenes(int step)
{
    std::string scenes;
    // step counts from 1 and is not range-checked here.
    for (int n : showSteps[step - 1].scenes) {
        // 0 marks an empty second slot.
        if (!n) continue;
        char nn[4];
        std::snprintf(nn, sizeof nn, "%02d", n);
        scenes += (scenes.empty() ? "" : "+") + std::string(nn);
    }
    return scenes;
}

std::string StepTitle(int step)
{
    std::string title;
    // Step 7 gives "Nested translucent boxes; Linked rings", in the step's scene order.
    for (int n : showSteps[step - 1].scenes)
        if (n) title += (title.empty() ? "" : "; ") + std::string(SceneByNumber(n).title);
    return title;
}

int FindStep(const std::string& text)
{
    // Names are tried first, so a step name never falls through to the number parse.
    for (int step = 1; step <= showStepCount; ++step)
        if (text == showSteps[step - 1].name) return step;
    // A scene's number, with or without its leading zero.
    if (text.empty() || text.size() > 2) return 0;
    // Only one or two plain digits parse: "7" and "07" both give 7, while "007" or "7a" give 0.
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    // Returns the first step playing that scene, so "7" and "8" both give step 7. "0" matches
    // nothing because empty slots are skipped.
    for (int step = 1; step <= showStepCount; ++step)
        for (int n : showSteps[step - 1].scenes)
            if (n && n == number) return step;
    return 0;
}
