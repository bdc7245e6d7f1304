// OffscreenSurface — a window-less GL surface on the headless backend.
#include "OffscreenSurface.h"

namespace platform {

bool OpenOffscreenSurface(const HeadlessOptions& options, OffscreenSurface& s)
{
    s.backend = CreateHeadlessBackend(options);
    SetBackend(s.backend);
    s.form = new TForm;
    s.dc = GetDC(s.form);
    PIXELFORMATDESCRIPTOR pfd = GLWindowPixelFormat(24);
    int format = ChoosePixelFormat(s.dc, &pfd);
    // On failure the backend, form and device context stay in s, so CloseOffscreenSurface still
    // releases them.
    if (!format || !SetPixelFormat(s.dc, format, &pfd)) return false;
    return RenewOffscreenContext(s);
}

bool RenewOffscreenContext(OffscreenSurface& s)
{
    if (s.rc) {
        // The old context is unbound before it is deleted, so the replacement is made on the same
        // device context with no context current.
        MakeGLContextCurrent(s.dc, nullptr);
        DeleteGLContext(s.rc);
    }
    s.rc = CreateGLContext(s.dc);
    return s.rc && MakeGLContextCurrent(s.dc, s.rc);
}

void CloseOffscreenSurface(OffscreenSurface& s)
{
    if (s.rc) {
        MakeGLContextCurrent(s.dc, nullptr);
        DeleteGLContext(s.rc);
    }
    if (s.dc) ReleaseDC(s.form, s.dc);
    delete s.form;
    if (s.backend) {
        // The active backend is cleared before deletion so it never points at a freed backend.
        SetBackend(nullptr);
        delete s.backend;
    }
    // Resetting lets a repeated close do nothing.
    s = OffscreenSurface{};
}

}  // namespace platform
