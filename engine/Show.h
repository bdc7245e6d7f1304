// Show — the show as data: its fifteen scenes (flag and functions, in the order the render tick
// draws them) and its fourteen steps (which scenes play together, and from which frame). The
// sequencer, the render tick, the trace, the capture tool and the tests all read these tables,
// so adding a scene is a line in each. Compiled with the scenes, whose functions it names.
#pragma once

#include <stdexcept>
#include <string>

// Frames of the whole show, and how many play in a second (one per 10 ms tick of the timer).
constexpr long showFrameCount = 14406;
constexpr int showFramesPerSecond = 100;

struct ShowScene {
    int number;       // 1 to 15
    bool* flag;       // raised by its Init; while set, the render tick draws it
    void (*init)();
    void (*draw)();
    void (*done)();   // puts back the GL state it changed; nullptr when it changes none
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
};

constexpr int showStepCount = 14;
inline constexpr ShowStep showSteps[showStepCount] = {
    {{1, 0}, 1},     {{2, 0}, 1627},  {{3, 0}, 2153},  {{4, 0}, 2815},  {{5, 0}, 3777},
    {{6, 0}, 4603},  {{7, 8}, 5203},  {{9, 0}, 5965},  {{10, 0}, 7027}, {{11, 0}, 7989},
    {{12, 0}, 8751}, {{13, 0}, 9613}, {{14, 0}, 11439}, {{15, 0}, 12281},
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

// The two-digit numbers of the scenes whose flags are set, in show order, joined by '+' ("07+08");
// what a trace or a benchmark names the frame's scenes by.
std::string ActiveSceneNumbers();
