// FramePixels — what the capture tool does to a frame between the GL surface and a file:
// averaging a supersampled surface down to the picture size and making it opaque.
// Pure; no GL.
#pragma once

#include <cstdint>

// Averages each factor x factor block of an RGBA picture of (width * factor) x (height * factor)
// into one pixel of the width x height result (a box filter, rounded to nearest), alpha set to
// 255. factor 1 only sets alpha. Row order is kept; from and to must not overlap.
void AverageDown(const uint8_t* from, int width, int height, int factor, uint8_t* to);
