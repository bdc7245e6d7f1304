// GLBuffers with EGL (Linux): EGL pbuffers on the surfaceless platform (or the default display).
// Under the fixed-function layer the pictures are drawn into a framebuffer object of the
// pbuffer's size instead (8 bits a colour, no alpha), the buffer a browser's WebGL canvas is:
// Mesa draws a window system's buffer, a pbuffer among them, top row first and a framebuffer
// object bottom row first, and the viewport arithmetic of the two rounds some interpolated
// colours and texture coordinates apart by one level. So the layer gives the browser's
// pictures byte for byte.
// Depends on EGL (and, under the layer, OpenGL ES 3).
#include "GLBuffers.h"

#include "DrawingGL.h"
#include "FramebufferObject.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <initializer_list>

namespace platform {

struct HeadlessBuffer {
    EGLSurface surface = EGL_NO_SURFACE;
    EGLConfig config = nullptr;
    int width = 0;
    int height = 0;
    int depthBits = 0;
    FramebufferObject drawn;  // under the layer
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
    auto* buffer = new HeadlessBuffer;
    buffer->surface = surface;
    buffer->config = config;
    buffer->width = width;
    buffer->height = height;
    buffer->depthBits = depthBits;
    return buffer;
}

void DestroyHeadlessBuffer(HeadlessBuffer* buffer)
{
    if (!buffer) return;
    DeleteFramebufferObject(buffer->drawn, eglGetCurrentContext());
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
    // The context being left keeps nothing back.
    if (eglGetCurrentContext() != EGL_NO_CONTEXT) GLFlushQueued();
    bool made = context ? eglMakeCurrent(display, buffer->surface, buffer->surface, EGLContext(context))
                        : eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Bound before the layer sees the context: its first viewport is the pbuffer's size, the
    // object's own.
    bool fresh = false;
    if (made && context && DrawsOnGLES())
        made = BindFramebufferObject(buffer->drawn, context, buffer->width, buffer->height, GL_RGB8, buffer->depthBits,
                                     HeadlessProcAddress, fresh);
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
