// Scene06 — scene 06's own state: one block, as at program start (ResetScene06 puts it
// back, for a jump in the show), read by the tests that follow it through a headless show.
// Nothing in the show reads it from outside the scene.
// Depends on nothing.
#pragma once

#include <cstdint>

struct Scene06State {
    int32_t holdFrames = 600;
    // The zoom of the picture's texture matrix; above 1 the picture shows at its own size.
    float pictureZoom = 0.0f;
    float pictureZoomPhase = 0.0f;
    float pictureZoomStep = 0.005f;
    int32_t overlayADelay = 200;
    int32_t overlayAFrames = 600;
    int32_t overlayBDelay = 300;
    int32_t overlayBFrames = 600;
};

// The block as it stands now (after the last frame the scene drew).
Scene06State ReadScene06State();
