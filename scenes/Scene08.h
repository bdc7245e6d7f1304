// Scene08 — scene 08's own numbers as they stand after the last frame it drew, for the tests
// that follow them through a headless show. Nothing in the show reads them this way.
// Depends on engine/Timeline.
#pragma once

#include "Timeline.h"

struct Scene08Numbers {
    SceneTimeline timeline;
    float ringScale;  // the scale the rings were last drawn at
};

Scene08Numbers ReadScene08Numbers();
