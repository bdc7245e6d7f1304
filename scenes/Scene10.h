// Scene10 — scene 10's own numbers as they stand after the last frame it drew, for the tests
// that follow them through a headless show. Nothing in the show reads them this way.
// Depends on engine/Timeline.
#pragma once

#include <cstdint>

#include "Timeline.h"

struct Scene10Numbers {
    SceneTimeline timeline;
    float cubeRingPhase;
    float cubePosition[3];
    float cubeHalfSize[3];
    float lightPosition[4];
    float spotDirection[3];
    float wallTexScale, wallTexAngle, wallTexPhase, wallTexStep;
    int32_t overlayDelay, overlayFrames;
};

Scene10Numbers ReadScene10Numbers();
