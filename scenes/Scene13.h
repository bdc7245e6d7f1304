// Scene13 — scene 13's own state: one block, as at program start (ResetScene13 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on engine/Timeline.
#pragma once

#include <cstdint>

#include "Timeline.h"

struct Scene13State {
    SceneTimeline timeline{128, 1700, 128};
    int32_t greetingDelay = 250;   // frames before the text is first drawn
    float greetingSlide = 0.0f;    // how far the text has flown, in half units
    float greetingTilt = 0.0f;     // its rocking about x, degrees
};

// The block as it stands now (after the last frame the scene drew).
Scene13State ReadScene13State();
