// Scene11 — scene 11's own state: one block, as at program start (ResetScene11 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on engine/Timeline.
#pragma once

#include "Timeline.h"

struct Scene11State {
    SceneTimeline timeline{128, 700, 64};
    float backdropAngle = 1.0f;      // half the backdrop texture's turn, degrees
    float backdropSpinPhase = 0.0f;  // + 0.005 a frame; the angle is 90 times it
};

// The block as it stands now (after the last frame the scene drew).
Scene11State ReadScene11State();
