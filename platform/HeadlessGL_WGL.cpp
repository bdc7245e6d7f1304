// HeadlessGL on Windows: one hidden window gives the WGL contexts (through SDL, which makes the
// window and its pixel format), and every buffer is a framebuffer object of the asked size, made
// in each context that draws into it. A window's own surface would be cut to the desktop.
// Depends on SDL2 and OpenGL 3.0 or ARB_framebuffer_object (through the entry-point lookup).
#ifdef _WIN32

#include "HeadlessGL.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace platform {

struct HeadlessBuffer {
    int width = 0;
    int height = 0;
    int depthBits = 0;
    void* context = nullptr;  // the context its framebuffer object lives in
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
};

namespace {

SDL_Window* window = nullptr;

struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
} fb;

template <class T>
bool Fetch(T& call, const char* name)
{
    call = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
    return call != nullptr;
}

// Entry points exist only once a context is current.
bool FetchFramebufferCalls()
{
    if (fb.GenFramebuffers) return true;
    bool ok = Fetch(fb.GenFramebuffers, "glGenFramebuffers") && Fetch(fb.BindFramebuffer, "glBindFramebuffer") &&
              Fetch(fb.DeleteFramebuffers, "glDeleteFramebuffers") &&
              Fetch(fb.GenRenderbuffers, "glGenRenderbuffers") && Fetch(fb.BindRenderbuffer, "glBindRenderbuffer") &&
              Fetch(fb.DeleteRenderbuffers, "glDeleteRenderbuffers") &&
              Fetch(fb.RenderbufferStorage, "glRenderbufferStorage") &&
              Fetch(fb.FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
              Fetch(fb.CheckFramebufferStatus, "glCheckFramebufferStatus");
    if (!ok) {
        fb.GenFramebuffers = nullptr;
        std::fprintf(stderr, "headless: this OpenGL has no framebuffer objects\n");
    }
    return ok;
}

// Makes the buffer's framebuffer object in the current context and binds it; a fresh one starts
// with its size as viewport and scissor box.
bool BindFramebufferObject(HeadlessBuffer& b, void* context)
{
    if (b.context == context && b.framebuffer) {
        fb.BindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
        return true;
    }
    if (!FetchFramebufferCalls()) return false;
    // One made in another context went with it.
    b.context = context;
    fb.GenFramebuffers(1, &b.framebuffer);
    fb.BindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    fb.GenRenderbuffers(1, &b.colour);
    fb.BindRenderbuffer(GL_RENDERBUFFER, b.colour);
    fb.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, b.width, b.height);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.colour);
    fb.GenRenderbuffers(1, &b.depth);
    fb.BindRenderbuffer(GL_RENDERBUFFER, b.depth);
    fb.RenderbufferStorage(GL_RENDERBUFFER, b.depthBits >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                           b.width, b.height);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    fb.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (fb.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "headless: a %dx%d framebuffer object cannot be had\n", b.width, b.height);
        return false;
    }
    glViewport(0, 0, b.width, b.height);
    glScissor(0, 0, b.width, b.height);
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
    return true;
}

// Renderbuffers of 24 and 16 depth bits are in every GL that has framebuffer objects.
int ChooseHeadlessDepth(int depthBits)
{
    return depthBits >= 24 ? 24 : depthBits >= 16 ? 16 : 0;
}

HeadlessBuffer* CreateHeadlessBuffer(int width, int height, int depthBits)
{
    if (!window || width <= 0 || height <= 0) return nullptr;
    auto* buffer = new HeadlessBuffer;
    buffer->width = width;
    buffer->height = height;
    buffer->depthBits = depthBits;
    return buffer;
}

void DestroyHeadlessBuffer(HeadlessBuffer* buffer)
{
    if (!buffer) return;
    if (buffer->framebuffer && SDL_GL_GetCurrentContext() == buffer->context) {
        fb.BindFramebuffer(GL_FRAMEBUFFER, 0);
        fb.DeleteFramebuffers(1, &buffer->framebuffer);
        GLuint renderbuffers[] = {buffer->colour, buffer->depth};
        fb.DeleteRenderbuffers(2, renderbuffers);
    }
    delete buffer;
}

void* CreateHeadlessContext(HeadlessBuffer*)
{
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) std::fprintf(stderr, "headless: cannot make a GL context: %s\n", SDL_GetError());
    return context;
}

bool MakeHeadlessCurrent(HeadlessBuffer* buffer, void* context)
{
    if (!window) return false;
    if (!context) return SDL_GL_MakeCurrent(window, nullptr) == 0;
    return SDL_GL_MakeCurrent(window, context) == 0 && BindFramebufferObject(*buffer, context);
}

void DeleteHeadlessContext(void* context)
{
    SDL_GL_DeleteContext(context);
}

void* HeadlessProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

}  // namespace platform

#endif  // _WIN32
