// HeadlessBackend — windows without a screen: each form's surface is an offscreen EGL pbuffer
// (surfaceless Mesa, or a GPU when there is one), message boxes go to standard error and count
// as answered, and time is virtual: every pass over the pending messages is one 10 ms timer
// interval, so a run is a pure function of its frame count.
// Depends on EGL (surfaceless platform) and OpenGL.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "Backend.h"

namespace {

constexpr double tickSeconds = 0.010;

double virtualNow = 0.0;

struct HeadlessSurface {
    EGLSurface surface = EGL_NO_SURFACE;
    EGLConfig config = nullptr;
};

long long headlessTicks = 0;  // passes over the messages so far

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(const HeadlessOptions& o) : options(o) {}

    double Now() override { return virtualNow; }
    bool RealClock() const override { return false; }

    void PumpEvents(TApplication&) override
    {
        // One pass over the messages is one timer interval of show time; a tick is counted
        // in integer steps so the clock never drifts.
        ++headlessTicks;
        virtualNow = headlessTicks * tickSeconds;
    }
    void WaitEvents(int) override {}
    void Sleep(unsigned) override {}

    int MessageBox(const char* text, const char* caption, unsigned) override
    {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
        if (options.onMessageBox) options.onMessageBox(text, caption);
        return 1;
    }

    void ShowWindow(TForm&) override {}
    void DestroyWindow(TForm& form) override { form.SetHandle(nullptr); }
    void MoveWindow(TForm&) override {}
    void UpdateDesktopFullScreen(TForm&) override {}
    void InvalidateWindow(TForm&) override {}
    bool HasDesktop() const override { return false; }

    HDC GetDC(TForm& form) override
    {
        auto* dc = new DeviceContext;
        dc->form = &form;
        return dc;
    }

    void ReleaseDC(TForm&, HDC dc) override
    {
        if (!dc) return;
        auto it = surfaces.find(dc);
        if (it != surfaces.end()) {
            if (display != EGL_NO_DISPLAY) eglDestroySurface(display, it->second.surface);
            surfaces.erase(it);
        }
        delete dc;
    }

    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& pfd) override
    {
        if (!dc || !OpenDisplay()) return 0;
        // Ask for the depth the window wants, then settle for less where it cannot be had.
        for (int depth : {int(pfd.cDepthBits), 24, 16}) {
            if (depth <= 0 || depth > pfd.cDepthBits) continue;
            EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                   EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, depth, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                   EGL_NONE};
            EGLConfig config = nullptr;
            EGLint count = 0;
            if (eglChooseConfig(display, attributes, &config, 1, &count) && count > 0) {
                dc->depthBits = depth;
                chosen = config;
                return 1;
            }
        }
        return 0;
    }

    bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR&) override
    {
        if (!dc || format != 1 || !chosen) return false;
        EGLint attributes[] = {EGL_WIDTH, options.width, EGL_HEIGHT, options.height, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, chosen, attributes);
        if (surface == EGL_NO_SURFACE) return false;
        surfaces[dc] = HeadlessSurface{surface, chosen};
        dc->format = format;
        // The offscreen surface is the window's client area.
        dc->form->ClientWidth = options.width;
        dc->form->ClientHeight = options.height;
        return true;
    }

    HGLRC CreateGLContext(HDC dc) override
    {
        auto it = surfaces.find(dc);
        if (it == surfaces.end()) return nullptr;
        eglBindAPI(EGL_OPENGL_API);
        EGLContext context = eglCreateContext(display, it->second.config, EGL_NO_CONTEXT, nullptr);
        if (context == EGL_NO_CONTEXT) return nullptr;
        auto* rc = new RenderContext;
        rc->context = context;
        return rc;
    }

    bool MakeGLContextCurrent(HDC dc, HGLRC rc) override
    {
        if (display == EGL_NO_DISPLAY) return false;
        if (!rc) return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        auto it = surfaces.find(dc);
        if (it == surfaces.end()) return false;
        bool ok = eglMakeCurrent(display, it->second.surface, it->second.surface, rc->context);
        if (ok) current = dc;
        return ok;
    }

    bool DeleteGLContext(HGLRC rc) override
    {
        if (!rc) return false;
        eglDestroyContext(display, rc->context);
        delete rc;
        current = nullptr;
        return true;
    }

    void* GetGLProcAddress(const char* name) override
    {
        return reinterpret_cast<void*>(eglGetProcAddress(name));
    }

    bool SwapBuffers(HDC dc) override
    {
        if (surfaces.find(dc) == surfaces.end()) return false;
        // As a window's swap does: the frame's commands go to the renderer now, so frames do
        // not pile up in its queue (a show drawn in full would grow to gigabytes).
        glFlush();
        if (options.onSwap) options.onSwap();
        return true;
    }

    // The virtual display is the size of the render surface and has no other mode.
    bool EnumCurrentDisplaySettings(DisplayMode* mode) override
    {
        *mode = DisplayMode{options.width, options.height, 32, 100};
        return true;
    }
    bool ChangeDisplaySettings(const DisplayMode* mode) override
    {
        return !mode || (mode->width == options.width && mode->height == options.height);
    }
    void ShowCursor(bool) override {}
    bool OpenLink(const char* url) override
    {
        std::fprintf(stderr, "link not opened in a headless run: %s\n", url);
        return false;
    }

private:
    bool OpenDisplay()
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

    HeadlessOptions options;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig chosen = nullptr;
    std::map<HDC, HeadlessSurface> surfaces;
    HDC current = nullptr;
};

}  // namespace

Backend* CreateHeadlessBackend(const HeadlessOptions& options)
{
    virtualNow = 0.0;
    headlessTicks = 0;
    return new HeadlessBackend(options);
}

double HeadlessClockSeconds()
{
    return virtualNow;
}

long long HeadlessClockTicks()
{
    return headlessTicks;
}

void SetHeadlessClockTicks(long long ticks)
{
    headlessTicks = ticks;
    virtualNow = headlessTicks * tickSeconds;
}
