// HeadlessGL in a browser: the buffer is the page's canvas at the asked size, drawn by a WebGL 2
// context (no alpha, no multisampling: the picture a pbuffer gives). The capture interface of the
// page renders through it with the headless backend's virtual clock; the canvas need not be seen.
// Depends on emscripten's HTML5 WebGL interface.
#include <emscripten/html5.h>

#include <cstdio>

#include "GLBuffers.h"
#include "WebGLContext.h"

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
    void* context = CreateWebGLContext(canvasSelector, buffer->depthBits > 0);
    if (!context) std::fprintf(stderr, "tarnis: this browser offers no WebGL 2\n");
    return context;
}

bool MakeHeadlessCurrent(HeadlessBuffer*, void* context)
{
    return MakeWebGLContextCurrent(context);
}

void DeleteHeadlessContext(void* context)
{
    DeleteWebGLContext(context);
}

// The program's GL is the layer's, which answers for its own functions (platform/System).
void* HeadlessProcAddress(const char*)
{
    return nullptr;
}

}  // namespace platform
