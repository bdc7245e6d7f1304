// Scene13 — scene 13's own numbers as they stand after the last frame it drew, for the tests
// that follow them through a headless show. Nothing in the show reads them this way.
// Depends on engine/Timeline.
#pragma once

#include <cstdint>

#include "Timeline.h"

struct Scene13Numbers {
    SceneTimeline timeline;
    int32_t greetingDelay;
    float greetingSlide, greetingTilt;
};

Scene13Numbers ReadScene13Numbers();
