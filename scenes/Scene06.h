// Scene06 — scene 06's own numbers as they stand after the last frame it drew, for the tests
// that follow them through a headless show. Nothing in the show reads them this way.
// Depends on nothing.
#pragma once

#include <cstdint>

struct Scene06Numbers {
    int32_t holdFrames;
    float pictureZoom, pictureZoomPhase, pictureZoomStep;
    int32_t overlayADelay, overlayAFrames, overlayBDelay, overlayBFrames;
};

Scene06Numbers ReadScene06Numbers();
