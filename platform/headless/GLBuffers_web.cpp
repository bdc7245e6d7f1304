// HeadlessGL in a browser: the buffer is the page's canvas at the asked size, drawn by a WebGL 2
// context (no alpha, no multisampling: the picture a pbuffer gives). The capture interface of the
// page renders through it with the headless backend's virtual clock; the canvas need not be seen.
// Depends on emscripten's HTML5 WebGL interface.
#include <emscripten/html5.h>

#include <cstdio>

#include "DrawingGL.h"
#include "GLBuffers.h"

namespace platform {

struct HeadlessBuffer {
    int width = 0;
    int height = 0;
    int depthBits = 0;
};

namespace {

constexpr const char* canvasSelector = "#canvas";

}  // namespace

bool OpenHeadlessGL()
{
    return true;
}

int ChooseHeadlessDepth(int depthBits)
{
    // WebGL offers a depth buffer of at least 16 bits; every browser gives 24 when asked.
    if (depthBits <= 0) return 0;
    return depthBits >= 24 ? 24 : 16;
}

HeadlessBuffer* CreateHeadlessBuffer(int width, int height, int depthBits)
{
    if (emscripten_set_canvas_element_size(canvasSelector, width, height) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::fprintf(stderr, "tarnis: the page has no canvas to draw on\n");
        return nullptr;
    }
    return new HeadlessBuffer{width, height, depthBits};
}

void DestroyHeadlessBuffer(HeadlessBuffer* buffer)
{
    delete buffer;
}

void* CreateHeadlessContext(HeadlessBuffer* buffer)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = buffer->depthBits > 0;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    // Frames are read back before the page gets control again: the drawing buffer need not
    // outlive the frame.
    attributes.preserveDrawingBuffer = false;
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(canvasSelector, &attributes);
    if (context <= 0) {
        std::fprintf(stderr, "tarnis: this browser offers no WebGL 2\n");
        return nullptr;
    }
    return reinterpret_cast<void*>(static_cast<intptr_t>(context));
}

bool MakeHeadlessCurrent(HeadlessBuffer*, void* context)
{
    const auto handle = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
    if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    // The fixed-function layer keeps each context's GL state.
    GLContextMadeCurrent(context);
    return true;
}

void DeleteHeadlessContext(void* context)
{
    GLContextDeleted(context);
    emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context)));
}

// The program's GL is the layer's, which answers for its own functions (platform/System).
void* HeadlessProcAddress(const char*)
{
    return nullptr;
}

}  // namespace platform
