// Scene15 — scene 15's own state: one block, as at program start (ResetScene15 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show; and
// a watcher of the music fade for those tests. Nothing in the show reads it from outside the
// scene.
// Depends on engine/Timeline.
#pragma once

#include <cstdint>
#include <functional>

#include "Timeline.h"

struct Scene15State {
    SceneTimeline timeline{128, 2000, 128};
    int32_t musicVolume = 255;      // volume last sent, 0 to 255
    bool fadeToggle = true;         // flips every fade frame; the volume steps when it turns true
    float secondTexAngle = 1.0f;    // turn of texture unit 1's matrix, degrees
    float secondTexZoom = 1.0f;     // zoom of texture unit 1's matrix
    float secondTexPhase = 0.0f;    // + 0.005 a frame; drives angle and zoom
};

// The block as it stands now (after the last frame the scene drew).
Scene15State ReadScene15State();

// Called with every volume the fade sends to the music's channel, right after it is sent.
extern std::function<void(int volume)> onMusicVolumeSent;
