// Scene11 — scene 11's own numbers as they stand after the last frame it drew, for the tests
// that follow them through a headless show. Nothing in the show reads them this way.
// Depends on engine/Timeline.
#pragma once

#include "Timeline.h"

struct Scene11Numbers {
    SceneTimeline timeline;
    float backdropAngle, backdropSpinPhase;
};

Scene11Numbers ReadScene11Numbers();
