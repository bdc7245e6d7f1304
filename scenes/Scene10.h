// Scene10 — scene 10's own state: one block, as at program start (ResetScene10 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on engine/Timeline.
#pragma once

#include <cstdint>

#include "Timeline.h"

struct Scene10State {
    SceneTimeline timeline{128, 900, 64};
    // Angle of the next cube; a whole turn per frame, so the cubes keep their places.
    float cubeRingPhase = 4.0f;
    float cubePosition[3] = {0.0f, 0.0f, 0.0f};
    float cubeHalfSize[3] = {0.0f, 0.0f, 0.0f};
    float lightPosition[4] = {3.0f, 30.0f, 3.0f, 1.0f};
    float spotDirection[3] = {-1.0f, -1.0f, -3.0f};
    float wallTexScale = 1.0f;
    float wallTexAngle = 1.0f;  // degrees
    float wallTexPhase = 0.0f;
    float wallTexStep = 0.005f;
    int32_t overlayDelay = 300;
    int32_t overlayFrames = 400;
};

// The block as it stands now (after the last frame the scene drew).
Scene10State ReadScene10State();
