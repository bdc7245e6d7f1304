// Scene04 — scene 04's own state: one block, as at program start (ResetScene04 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on engine/Timeline and engine/SceneKit.
#pragma once

#include <cstdint>

#include "SceneKit.h"
#include "Timeline.h"

struct Scene04State {
    SceneTimeline timeline{128, 900, 64};
    // Angle of the next ball. It grows by a whole turn every frame and is never wrapped: its float
    // rounding lets the balls creep slowly backwards along the ring, and that creep is the look.
    float ballRingPhase = 4.0f;
    float ballRingRadius = 3.0f;
    float ballPosition[3] = {0.0f, 0.0f, 0.0f};
    float lightPosition[4] = {3.0f, 30.0f, 3.0f, 1.0f};
    float spotDirection[3] = {-1.0f, -1.0f, -3.0f};
    TextureSwirl wall;  // the lit wall's texture matrix
    int32_t overlayDelay = 300;
    int32_t overlayFrames = 500;
};

// The block as it stands now (after the last frame the scene drew).
Scene04State ReadScene04State();
