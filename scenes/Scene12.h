// Scene12 — scene 12's own numbers as they stand after the last frame it drew, for the tests
// that follow them through a headless show. Nothing in the show reads them this way.
// Depends on engine/Timeline.
#pragma once

#include "Timeline.h"

struct Scene12Numbers {
    SceneTimeline timeline;
    float sphereRingPhase;
    float spherePosition[3];
    float lightPosition[4];
    float spotDirection[3];
    float wallTexScale, wallTexAngle, wallTexShiftS, wallTexShiftT, wallTexPhase, wallTexStep;
};

Scene12Numbers ReadScene12Numbers();
