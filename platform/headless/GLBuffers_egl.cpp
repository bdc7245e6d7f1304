// GLBuffers with EGL (Linux): EGL pbuffers on the surfaceless platform (or the default display).
// Depends on EGL.
#include "GLBuffers.h"

#include "DrawingGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <initializer_list>

namespace platform {

struct HeadlessBuffer {
    EGLSurface surface = EGL_NO_SURFACE;
    EGLConfig config = nullptr;
};

namespace {

EGLDisplay display = EGL_NO_DISPLAY;

EGLConfig ConfigWithDepth(int depth)
{
    EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                           EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, depth, EGL_RENDERABLE_TYPE,
                           DrawsOnGLES() ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                           EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(display, attributes, &config, 1, &count) && count > 0) return config;
    return nullptr;
}

}  // namespace

bool OpenHeadlessGL()
{
    if (display != EGL_NO_DISPLAY) return true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay d = EGL_NO_DISPLAY;
    if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
        std::fprintf(stderr, "headless: cannot open an EGL display (is libegl-mesa0 installed?)\n");
        return false;
    }
    display = d;
    return true;
}

int ChooseHeadlessDepth(int depthBits)
{
    for (int depth : {depthBits, 24, 16})
        if (depth > 0 && depth <= depthBits && ConfigWithDepth(depth)) return depth;
    return 0;
}

HeadlessBuffer* CreateHeadlessBuffer(int width, int height, int depthBits)
{
    EGLConfig config = ConfigWithDepth(depthBits);
    if (!config) return nullptr;
    EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, attributes);
    if (surface == EGL_NO_SURFACE) return nullptr;
    return new HeadlessBuffer{surface, config};
}

void DestroyHeadlessBuffer(HeadlessBuffer* buffer)
{
    if (!buffer) return;
    if (display != EGL_NO_DISPLAY) eglDestroySurface(display, buffer->surface);
    delete buffer;
}

void* CreateHeadlessContext(HeadlessBuffer* buffer)
{
    // OpenGL ES 3 under the fixed-function layer, the full OpenGL otherwise.
    const EGLint es3[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    eglBindAPI(DrawsOnGLES() ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
    EGLContext context = eglCreateContext(display, buffer->config, EGL_NO_CONTEXT, DrawsOnGLES() ? es3 : nullptr);
    return context == EGL_NO_CONTEXT ? nullptr : context;
}

bool MakeHeadlessCurrent(HeadlessBuffer* buffer, void* context)
{
    if (display == EGL_NO_DISPLAY) return false;
    const bool made = context ? eglMakeCurrent(display, buffer->surface, buffer->surface, EGLContext(context))
                              : eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (made) GLContextMadeCurrent(context);
    return made;
}

void DeleteHeadlessContext(void* context)
{
    GLContextDeleted(context);
    eglDestroyContext(display, EGLContext(context));
}

void* HeadlessProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace platform
