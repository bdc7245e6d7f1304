// Scene05 — the cubes' colour rule of scene 05, on its own for a look from outside.
// Depends on nothing.
#pragma once

#include <cstdint>

// The cubes' colour level for the pan-out frames left after this frame's timeline step: 255
// before the pan-out, falling by 2 a frame to 1, and held at 1 on the very last frame.
int32_t CubeColorLevel(int32_t panOutFrames);
