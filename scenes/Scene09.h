// Scene09 — scene 09's own state: one block, as at program start (ResetScene09 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on engine/Timeline.
#pragma once

#include "Timeline.h"

struct Scene09State {
    SceneTimeline timeline{128, 1000, 64};
    float backdropScroll = 0.0f;  // vertical texture offset, kept in 0..1
    float backdropZoom = 1.0f;
    float backdropZoomPhase = 0.0f;
};

// The block as it stands now (after the last frame the scene drew).
Scene09State ReadScene09State();
