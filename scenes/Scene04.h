// Scene04 — scene 04's own numbers as they stand after the last frame it drew, for the tests
// that follow them through a headless show. Nothing in the show reads them this way.
// Depends on engine/Timeline.
#pragma once

#include <cstdint>

#include "Timeline.h"

struct Scene04Numbers {
    SceneTimeline timeline;
    float ballRingPhase;
    float ballPosition[3];
    float wallTexScale, wallTexAngle, wallTexShiftS, wallTexShiftT, wallTexPhase, wallTexStep;
    int32_t overlayDelay, overlayFrames;
};

Scene04Numbers ReadScene04Numbers();
