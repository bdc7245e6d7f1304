// Scene07 — scene 07's own numbers as they stand after the last frame it drew, for the tests
// that follow them through a headless show. Nothing in the show reads them this way.
// Depends on engine/Timeline.
#pragma once

#include "Timeline.h"

struct Scene07Numbers {
    SceneTimeline timeline;
};

Scene07Numbers ReadScene07Numbers();
