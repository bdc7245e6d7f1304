// StepStart — everything that carries a step's start: the shared numbers and flags of the demo
// state, and every piece of GL state a scene sets and may hand on to the next (enables, blending,
// depth, fog, light 0, the material, the current colour, normal and texture coordinates, both
// texture units' matrices, bindings and generation, the texture slots' filters and wraps, point
// size and line width). A scene's own numbers are not part of it: at a step's start the scenes
// still to come are as at program start (ResetSceneNN) and the ones before never draw again.
// The show's step starts are the same in every run, so they are known ahead (the show's tables
// of them, made from a headless run and checked against one by the tests): a jump in the show
// applies the step's start and plays on from there.
// Depends on OpenGL 1.1 (+ ARB_multitexture where the GL has it), DemoState, PictureFrame.
#pragma once

#include <string>

// Every piece is named once, with how to read it and set it back, in engine/StepStart.cpp.
constexpr int stepStartValueCount = 298;  // the items' numbers in all (checked when it starts)

struct StepStartState {
    double values[stepStartValueCount];
    // Where a headless run's virtual clock and the render timer stand: the plain run's, so the
    // music and the timer's pace (and its rare late ticks) go on exactly as in that run.
    double clockTicks;
    double timerDue;
};

// The state now: the demo state's numbers and the current context's GL state. Point size and
// line width are kept in the 800 by 600 picture's pixels (as the scenes give them).
StepStartState ReadStepStartState();
// Sets all of it back.
void ApplyStepStartState(const StepStartState& state);
// The first item whose numbers differ, named with both values; empty when they agree.
std::string FirstStepStartDifference(const StepStartState& expected, const StepStartState& actual);
// Where the item of that name (as FirstStepStartDifference names it) starts in values, and how
// many numbers it takes; count 0 when no item has the name.
struct StepStartItemPlace {
    int at;
    int count;
};
StepStartItemPlace FindStepStartItem(const std::string& name);
// The C++ initialiser of count states, one brace-enclosed entry each, for a table of them.
std::string StepStartStatesSource(const StepStartState* states, int count);
