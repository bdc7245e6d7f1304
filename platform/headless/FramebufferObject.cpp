// FramebufferObject through the GL functions the system's lookup gives (core since GL 3.0 and
// GLES 3.0, ARB_framebuffer_object before).
#include "FramebufferObject.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace platform {

namespace {

// A single file-wide table, filled on the first successful fetch and then reused for every later
// context and framebuffer object.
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

// Casts the lookup's untyped result to the entry point's own pointer type.
template <class T>
bool Fetch(T& call, const char* name, GLLookup lookup)
{
    call = reinterpret_cast<T>(lookup(name));
    return call != nullptr;
}

// Entry points exist only once a context is current.
bool FetchFramebufferCalls(GLLookup lookup)
{
    // A non-null GenFramebuffers marks the table as already fetched.
    if (fb.GenFramebuffers) return true;
    // && stops at the first name the lookup does not know.
    bool ok = Fetch(fb.GenFramebuffers, "glGenFramebuffers", lookup) &&
              Fetch(fb.BindFramebuffer, "glBindFramebuffer", lookup) &&
              Fetch(fb.DeleteFramebuffers, "glDeleteFramebuffers", lookup) &&
              Fetch(fb.GenRenderbuffers, "glGenRenderbuffers", lookup) &&
              Fetch(fb.BindRenderbuffer, "glBindRenderbuffer", lookup) &&
              Fetch(fb.DeleteRenderbuffers, "glDeleteRenderbuffers", lookup) &&
              Fetch(fb.RenderbufferStorage, "glRenderbufferStorage", lookup) &&
              Fetch(fb.FramebufferRenderbuffer, "glFramebufferRenderbuffer", lookup) &&
              Fetch(fb.CheckFramebufferStatus, "glCheckFramebufferStatus", lookup);
    if (!ok) {
        // Clearing the marker makes the next call try the whole fetch again.
        fb.GenFramebuffers = nullptr;
        std::fprintf(stderr, "headless: this OpenGL has no framebuffer objects\n");
    }
    return ok;
}

}  // namespace

bool BindFramebufferObject(FramebufferObject& b, void* context, int width, int height, unsigned colourFormat,
                           int depthBits, GLLookup lookup, bool& made)
{
    made = false;
    // The existing object is reused only in the context that made it. Otherwise a new one is
    // created and made is set.
    if (b.context == context && b.framebuffer) {
        fb.BindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
        return true;
    }
    if (!FetchFramebufferCalls(lookup)) return false;
    // One made in another context went with it.
    b.context = context;
    fb.GenFramebuffers(1, &b.framebuffer);
    fb.BindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    fb.GenRenderbuffers(1, &b.colour);
    fb.BindRenderbuffer(GL_RENDERBUFFER, b.colour);
    fb.RenderbufferStorage(GL_RENDERBUFFER, colourFormat, width, height);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.colour);
    fb.GenRenderbuffers(1, &b.depth);
    fb.BindRenderbuffer(GL_RENDERBUFFER, b.depth);
    // 24 or more bits gets a 24-bit depth buffer, anything else 16. So 32 gives 24, and 0 still
    // gives 16.
    fb.RenderbufferStorage(GL_RENDERBUFFER, depthBits >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width,
                           height);
    fb.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    // Only the renderbuffer binding is cleared, and the framebuffer stays bound for drawing.
    fb.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (fb.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "headless: a %dx%d framebuffer object cannot be had\n", width, height);
        return false;
    }
    made = true;
    return true;
}

void DeleteFramebufferObject(FramebufferObject& b, void* currentContext)
{
    // Deletes only from the owning context, and only once the calls have been fetched.
    if (!b.framebuffer || b.context != currentContext || !fb.GenFramebuffers) return;
    fb.BindFramebuffer(GL_FRAMEBUFFER, 0);
    fb.DeleteFramebuffers(1, &b.framebuffer);
    GLuint renderbuffers[] = {b.colour, b.depth};
    fb.DeleteRenderbuffers(2, renderbuffers);
    // Zeroed, so the next bind creates a new object.
    b = FramebufferObject{};
}

}  // namespace platform
