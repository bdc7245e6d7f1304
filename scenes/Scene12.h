// Scene12 — scene 12's own state: one block, as at program start (ResetScene12 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on engine/Timeline and engine/SceneKit.
#pragma once

#include "SceneKit.h"
#include "Timeline.h"

struct Scene12State {
    SceneTimeline timeline{128, 800, 64};
    // Angle of the next sphere; a whole turn per frame, so the spheres keep their angles.
    float sphereRingPhase = 4.0f;
    float spherePosition[3] = {0.0f, 0.0f, 0.0f};
    float lightPosition[4] = {3.0f, 30.0f, 3.0f, 1.0f};
    float spotDirection[3] = {-1.0f, -1.0f, -3.0f};
    TextureSwirl wall;  // the lit wall's texture matrix
};

// The block as it stands now (after the last frame the scene drew).
Scene12State ReadScene12State();
