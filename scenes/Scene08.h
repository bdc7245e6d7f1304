// Scene08 — scene 08's own state: one block, as at program start (ResetScene08 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on engine/Timeline.
#pragma once

#include "Timeline.h"

struct Scene08State {
    SceneTimeline timeline{128, 1700, 128};
    float ringScale = 1.2f;  // the scale the rings were last drawn at
};

// The block as it stands now (after the last frame the scene drew).
Scene08State ReadScene08State();
