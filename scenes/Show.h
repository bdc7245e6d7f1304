// Show — the show as data: its fifteen scenes (flag and functions, in the order the render tick
// draws them) and its fourteen steps (which scenes play together, and from which frame). The
// sequencer, the render tick, the trace, the capture tool and the tests all read these tables,
// so adding a scene is a line in each. It lives with the scenes, whose functions it names, and
// holds their baked step starts (the engine's StepStart reads and applies one).
#pragma once

#include <stdexcept>
#include <string>

#include "StepStart.h"

// Frames of the whole show, and how many play in a second (one per 10 ms tick of the timer).
constexpr long showFrameCount = 14406;
constexpr int showFramesPerSecond = 100;

struct ShowScene {
    int number;       // 1 to 15
    bool* flag;       // raised by its Init; while set, the render tick draws it
    void (*init)();
    void (*draw)();
    void (*done)();   // puts back the GL state it changed; nullptr when it changes none
    void (*reset)();  // its own state as at program start (for a jump in the show)
    const char* title;  // what it shows
};

// In render order, which differs from the show's order; it matters only where two scenes share
// a step (scene 08 is drawn before scene 07).
constexpr int showSceneCount = 15;
extern const ShowScene showScenes[showSceneCount];

// The scene numbered number (1 to 15).
const ShowScene& SceneByNumber(int number);

struct ShowStep {
    int scenes[2];    // the scenes it plays, Inits and Dones in this order; 0: none
    long firstFrame;  // its first show frame, counted from 1
    const char* name; // one word, for the command lines (--scene, --from, --to)
};

constexpr int showStepCount = 14;
inline constexpr ShowStep showSteps[showStepCount] = {
    {{1, 0}, 1, "rings"},       {{2, 0}, 1627, "disc"},     {{3, 0}, 2153, "tunnel"},
    {{4, 0}, 2815, "balls"},    {{5, 0}, 3777, "cubes"},    {{6, 0}, 4603, "zoom"},
    {{7, 8}, 5203, "boxes"},    {{9, 0}, 5965, "torus"},    {{10, 0}, 7027, "pulse"},
    {{11, 0}, 7989, "lattice"}, {{12, 0}, 8751, "spheres"}, {{13, 0}, 9613, "heart"},
    {{14, 0}, 11439, "rosette"}, {{15, 0}, 12281, "closing"},
};

// The first show frame of step (1 to 14), counted from 1; and how many frames the step plays.
constexpr long stepFirstFrame(int step)
{
    return step >= 1 && step <= showStepCount ? showSteps[step - 1].firstFrame
                                              : throw std::out_of_range("no such step of the show");
}
constexpr long stepFrameCount(int step)
{
    return (step < showStepCount ? stepFirstFrame(step + 1) : showFrameCount + 1) - stepFirstFrame(step);
}

// The start of each step, in order: before its Inits, after the step before's Done (the first:
// after the loading screen and the pictures), as the tests made them from a headless run
// (scenes/StepStartStates*.inc). The spectrum's bars leave their colour behind, so a show with
// its music and one without sound hand on different states.
extern const StepStartState stepStartStates[showStepCount];        // with the music
extern const StepStartState silentStepStartStates[showStepCount];  // without sound

// The two-digit numbers of the scenes whose flags are set, in show order, joined by '+' ("07+08");
// what a trace or a benchmark names the frame's scenes by.
std::string ActiveSceneNumbers();

// The step a show frame (1 to showFrameCount) belongs to.
int StepOfFrame(long frame);
// The step's scenes' numbers ("07+08") and what they show ("...; ...").
std::string StepScenes(int step);
std::string StepTitle(int step);
// The step named by a scene's number ("7", "07") or a step's name; 0 when none is.
int FindStep(const std::string& text);
