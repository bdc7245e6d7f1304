// Scene07 — scene 07's own state: one block, as at program start (ResetScene07 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on engine/Timeline.
#pragma once

#include "Timeline.h"

struct Scene07State {
    SceneTimeline timeline{128, 700, 64};
};

// The block as it stands now (after the last frame the scene drew).
Scene07State ReadScene07State();
