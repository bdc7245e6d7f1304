// HeadlessBackend — windows without a screen: each form's surface is an offscreen buffer
// (platform/HeadlessGL), message boxes go to standard error and count as answered, and time is
// virtual: every pass over the pending messages is one 10 ms timer interval, so a run is a pure
// function of its frame count.
// Depends on HeadlessGL and OpenGL.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "Backend.h"
#include "DrawingGL.h"
#include "GLBuffers.h"

namespace platform {

namespace {

constexpr double tickSeconds = 0.010;

double virtualNow = 0.0;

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

    int MessageBoxA(const char* text, const char* caption, unsigned) override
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
            DestroyHeadlessBuffer(it->second);
            surfaces.erase(it);
        }
        delete dc;
    }

    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& pfd) override
    {
        if (!dc || !OpenHeadlessGL()) return 0;
        // Ask for the depth the window wants, then settle for less where it cannot be had.
        dc->depthBits = ChooseHeadlessDepth(pfd.cDepthBits);
        return dc->depthBits > 0 ? 1 : 0;
    }

    bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR&) override
    {
        if (!dc || format != 1 || dc->depthBits <= 0) return false;
        HeadlessBuffer* buffer = CreateHeadlessBuffer(options.width, options.height, dc->depthBits);
        if (!buffer) return false;
        surfaces[dc] = buffer;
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
        void* context = CreateHeadlessContext(it->second);
        if (!context) return nullptr;
        auto* rc = new RenderContext;
        rc->context = context;
        return rc;
    }

    bool MakeGLContextCurrent(HDC dc, HGLRC rc) override
    {
        if (!rc) return MakeHeadlessCurrent(nullptr, nullptr);
        auto it = surfaces.find(dc);
        if (it == surfaces.end()) return false;
        bool ok = MakeHeadlessCurrent(it->second, rc->context);
        if (ok) current = dc;
        return ok;
    }

    bool DeleteGLContext(HGLRC rc) override
    {
        if (!rc) return false;
        DeleteHeadlessContext(rc->context);
        delete rc;
        current = nullptr;
        return true;
    }

    void* GetGLProcAddress(const char* name) override
    {
        return HeadlessProcAddress(name);
    }

    bool SwapBuffers(HDC dc) override
    {
        if (surfaces.find(dc) == surfaces.end()) return false;
        // As a window's swap does: the frame's commands (the layer's held-back batches among
        // them) go to the renderer now, so frames do not pile up in its queue (a show drawn in
        // full would grow to gigabytes).
        GLFlushQueued();
        if (options.onSwap) options.onSwap();
        return true;
    }

    // The virtual display is the size of the render surface and has no other mode.
    bool EnumCurrentDisplaySettings(DisplayMode* mode) override
    {
        *mode = DisplayMode{options.width, options.height, 32, 100};
        return true;
    }
    bool ChangeDisplaySettingsA(const DisplayMode* mode) override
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
    HeadlessOptions options;
    std::map<HDC, HeadlessBuffer*> surfaces;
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
}  // namespace platform
