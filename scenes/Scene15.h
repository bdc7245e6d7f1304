// Scene15 — scene 15's own numbers as they stand after the last frame it drew, and a watcher
// of the music fade, for the tests that follow them through a headless show. Nothing in the
// show reads them this way.
// Depends on engine/Timeline.
#pragma once

#include <cstdint>
#include <functional>

#include "Timeline.h"

struct Scene15Numbers {
    SceneTimeline timeline;
    int32_t musicVolume;
    bool fadeToggle;
    float secondTexAngle, secondTexZoom, secondTexPhase;
};

Scene15Numbers ReadScene15Numbers();

// Called with every volume the fade sends to the music's channel, right after it is sent.
extern std::function<void(int volume)> onMusicVolumeSent;
