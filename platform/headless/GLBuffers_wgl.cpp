// GLBuffers with WGL (Windows): a buffer is a pbuffer of the asked size (WGL_ARB_pbuffer) in the format
// EGL chooses on Linux for the same request, drawn by contexts made on it. A pbuffer of that
// format is what the same GL draws on Linux (its colour precision and its row order among them),
// so both systems give the same pixels: a framebuffer object of 8 bits a colour, drawn bottom
// up, differs in thousands of pixels a frame. Where the driver has no pbuffers, a hidden window's
// contexts draw into framebuffer objects of the asked size instead (a window's own surface would
// be cut to the desktop). The hidden window (SDL's) gives the device context formats are asked of.
// Depends on SDL2, WGL and OpenGL (ARB_framebuffer_object for the fallback).
#include "GLBuffers.h"

#include "FramebufferObject.h"

#include <windows.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/wglext.h>

#include <array>
#include <cstdio>
#include <initializer_list>

namespace platform {

struct HeadlessBuffer {
    int width = 0;
    int height = 0;
    int depthBits = 0;
    // The pbuffer and its device context, when the driver has pbuffers.
    HPBUFFERARB pbuffer = nullptr;
    HDC dc = nullptr;
    // Otherwise a framebuffer object in the context it lives in.
    FramebufferObject drawn;
};

namespace {

SDL_Window* window = nullptr;
HDC windowDc = nullptr;

struct PbufferCalls {
    PFNWGLCHOOSEPIXELFORMATARBPROC ChoosePixelFormat = nullptr;
    PFNWGLGETPIXELFORMATATTRIBIVARBPROC GetPixelFormatAttribiv = nullptr;
    PFNWGLCREATEPBUFFERARBPROC CreatePbuffer = nullptr;
    PFNWGLGETPBUFFERDCARBPROC GetPbufferDC = nullptr;
    PFNWGLRELEASEPBUFFERDCARBPROC ReleasePbufferDC = nullptr;
    PFNWGLDESTROYPBUFFERARBPROC DestroyPbuffer = nullptr;
} pb;
bool havePbuffers = false;

template <class T>
bool Fetch(T& call, const char* name)
{
    call = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return call != nullptr;
}

// The pbuffer calls are had through a context of the hidden window's, made only to ask for them.
bool FetchPbufferCalls()
{
    SDL_GLContext probe = SDL_GL_CreateContext(window);
    if (!probe) return false;
    bool ok = Fetch(pb.ChoosePixelFormat, "wglChoosePixelFormatARB") &&
              Fetch(pb.GetPixelFormatAttribiv, "wglGetPixelFormatAttribivARB") && Fetch(pb.CreatePbuffer, "wglCreatePbufferARB") &&
              Fetch(pb.GetPbufferDC, "wglGetPbufferDCARB") && Fetch(pb.ReleasePbufferDC, "wglReleasePbufferDCARB") &&
              Fetch(pb.DestroyPbuffer, "wglDestroyPbufferARB");
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(probe);
    return ok;
}

// The pbuffer format for this depth, or 0 when there is none: of the driver's formats with at
// least 8 bits of each colour and exactly this depth, the one EGL would choose on Linux for the
// same request, so both systems draw with the same precision: the most colour bits first, then
// the smallest buffer (no alpha), no multisampling, the least stencil, then the driver's order.
int PbufferFormat(int depthBits)
{
    const int attributes[] = {WGL_DRAW_TO_PBUFFER_ARB, TRUE, WGL_SUPPORT_OPENGL_ARB, TRUE,
                              WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB, WGL_RED_BITS_ARB, 8,
                              WGL_GREEN_BITS_ARB, 8, WGL_BLUE_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, depthBits, 0};
    int formats[512];
    UINT count = 0;
    if (!pb.ChoosePixelFormat(windowDc, attributes, nullptr, 512, formats, &count)) return 0;
    int best = 0;
    std::array<int, 4> bestKey{};
    for (UINT i = 0; i < count && i < 512; ++i) {
        const int names[] = {WGL_RED_BITS_ARB, WGL_GREEN_BITS_ARB, WGL_BLUE_BITS_ARB, WGL_ALPHA_BITS_ARB,
                             WGL_DEPTH_BITS_ARB, WGL_STENCIL_BITS_ARB};
        int v[6] = {};
        if (!pb.GetPixelFormatAttribiv(windowDc, formats[i], 0, 6, names, v) || v[4] != depthBits) continue;
        // Drivers without multisampling do not know its attribute: then there is none.
        const int sampleName = WGL_SAMPLES_ARB;
        int samples = 0;
        if (!pb.GetPixelFormatAttribiv(windowDc, formats[i], 0, 1, &sampleName, &samples)) samples = 0;
        std::array<int, 4> key{-(v[0] + v[1] + v[2]), v[0] + v[1] + v[2] + v[3], samples, v[5]};
        if (!best || key < bestKey) {
            best = formats[i];
            bestKey = key;
        }
    }
    return best;
}

// Binds the buffer's framebuffer object in the current context; a fresh one starts with its size
// as viewport and scissor box.
bool BindFramebufferObject(HeadlessBuffer& b, void* context)
{
    bool made = false;
    if (!BindFramebufferObject(b.drawn, context, b.width, b.height, GL_RGBA8, b.depthBits, HeadlessProcAddress, made))
        return false;
    if (made) {
        glViewport(0, 0, b.width, b.height);
        glScissor(0, 0, b.width, b.height);
    }
    return true;
}

}  // namespace

bool OpenHeadlessGL()
{
    if (window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "headless: cannot start SDL's video: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("tarnis headless", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "headless: cannot make a hidden GL window: %s\n", SDL_GetError());
        return false;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info)) windowDc = info.info.win.hdc;
    havePbuffers = windowDc && FetchPbufferCalls();
    return true;
}

int ChooseHeadlessDepth(int depthBits)
{
    if (havePbuffers) {
        for (int depth : {depthBits, 24, 16})
            if (depth > 0 && depth <= depthBits && PbufferFormat(depth)) return depth;
        return 0;
    }
    // Renderbuffers of 24 and 16 depth bits are in every GL that has framebuffer objects.
    return depthBits >= 24 ? 24 : depthBits >= 16 ? 16 : 0;
}

HeadlessBuffer* CreateHeadlessBuffer(int width, int height, int depthBits)
{
    if (!window || width <= 0 || height <= 0) return nullptr;
    auto* buffer = new HeadlessBuffer;
    buffer->width = width;
    buffer->height = height;
    buffer->depthBits = depthBits;
    if (havePbuffers) {
        const int noAttributes[] = {0};
        int format = PbufferFormat(depthBits);
        buffer->pbuffer = format ? pb.CreatePbuffer(windowDc, format, width, height, noAttributes) : nullptr;
        buffer->dc = buffer->pbuffer ? pb.GetPbufferDC(buffer->pbuffer) : nullptr;
        if (!buffer->dc) {
            std::fprintf(stderr, "headless: a %dx%d pbuffer cannot be had\n", width, height);
            if (buffer->pbuffer) pb.DestroyPbuffer(buffer->pbuffer);
            delete buffer;
            return nullptr;
        }
    }
    return buffer;
}

void DestroyHeadlessBuffer(HeadlessBuffer* buffer)
{
    if (!buffer) return;
    if (buffer->pbuffer) {
        if (wglGetCurrentDC() == buffer->dc) wglMakeCurrent(nullptr, nullptr);
        pb.ReleasePbufferDC(buffer->pbuffer, buffer->dc);
        pb.DestroyPbuffer(buffer->pbuffer);
    }
    DeleteFramebufferObject(buffer->drawn, SDL_GL_GetCurrentContext());
    delete buffer;
}

void* CreateHeadlessContext(HeadlessBuffer* buffer)
{
    if (buffer && buffer->dc) {
        HGLRC context = wglCreateContext(buffer->dc);
        if (!context) std::fprintf(stderr, "headless: cannot make a GL context (error %lu)\n", GetLastError());
        return context;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) std::fprintf(stderr, "headless: cannot make a GL context: %s\n", SDL_GetError());
    return context;
}

bool MakeHeadlessCurrent(HeadlessBuffer* buffer, void* context)
{
    if (!window) return false;
    if (havePbuffers) return wglMakeCurrent(context ? buffer->dc : nullptr, HGLRC(context));
    if (!context) return SDL_GL_MakeCurrent(window, nullptr) == 0;
    return SDL_GL_MakeCurrent(window, context) == 0 && BindFramebufferObject(*buffer, context);
}

void DeleteHeadlessContext(void* context)
{
    if (havePbuffers) {
        wglDeleteContext(HGLRC(context));
        return;
    }
    SDL_GL_DeleteContext(context);
}

void* HeadlessProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

}  // namespace platform
