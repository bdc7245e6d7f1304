// WebGLContext through emscripten's HTML5 WebGL interface.
#include "WebGLContext.h"

#include <emscripten/html5.h>

#include <cstdint>

#include "DrawingGL.h"

namespace platform {

namespace {

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Handle(void* context)
{
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
}

}  // namespace

void* CreateWebGLContext(const char* canvasSelector, bool depth)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = depth;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    // Frames are drawn and read back (or shown) before the page gets control again: the drawing
    // buffer need not outlive the frame.
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0) return nullptr;
    return reinterpret_cast<void*>(static_cast<intptr_t>(context));
}

bool MakeWebGLContextCurrent(void* context)
{
    // The context being left keeps nothing back.
    if (emscripten_webgl_get_current_context() > 0) GLFlushQueued();
    if (emscripten_webgl_make_context_current(Handle(context)) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    GLContextMadeCurrent(context);
    return true;
}

void DeleteWebGLContext(void* context)
{
    GLContextDeleted(context);
    emscripten_webgl_destroy_context(Handle(context));
}

}  // namespace platform
