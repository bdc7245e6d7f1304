// OffscreenSurface — a drawing surface with a current OpenGL context and no window, on the
// headless backend: for the tests, the benchmarks and the generators that render.
// Depends on the headless backend.
#pragma once

#include "Backend.h"

namespace platform {

struct OffscreenSurface {
    Backend* backend = nullptr;
    TForm* form = nullptr;
    HDC dc = nullptr;
    HGLRC rc = nullptr;
};

// Makes a headless backend with these options the active one and opens a surface of its size
// (RGBA, depth buffer) with a current context. False when no GL can be had here.
bool OpenOffscreenSurface(const HeadlessOptions& options, OffscreenSurface& surface);
// A fresh context on the same surface, made current; the old one is deleted with its textures.
bool RenewOffscreenContext(OffscreenSurface& surface);
// Releases the context, the surface and the backend.
void CloseOffscreenSurface(OffscreenSurface& surface);

}  // namespace platform
