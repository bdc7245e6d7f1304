// LiveBackend — real windows on the desktop through SDL2: each form is an SDL window, the demo
// window's surface gets an OpenGL context (double-buffered RGBA with depth, no vsync so the
// 100 Hz timer sets the pace), input becomes the forms' key and mouse events, message boxes are
// SDL's, and display-mode switching uses SDL's full-screen modes. A form without GL shows its
// painted controls; with a transparent colour it is a shaped window (the X Shape extension on
// X11), and a press that its handlers turn into a move goes to the window manager through SDL's
// hit test. The demo window can be resized and put in the desktop's full screen; its client
// size is that of its GL drawable, in pixels, and on a HiDPI desktop it opens at its size in
// points (800 by 600 points are 1600 by 1200 pixels at a scale of 2).
// The events' translation is in LiveEvents.cpp, the video driver's choice in VideoDriver_*.cpp,
// the stop requests' ending on StopRequests.
// Depends on SDL2 and OpenGL.
#include <SDL.h>
#include <SDL_shape.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Backend.h"
#include "BoxCloser.h"
#include "Controls.h"
#include "DesktopScale.h"
#include "DrawingGL.h"
#include "LiveEvents.h"
#include "PngFile.h"
#include "Report.h"
#include "StopRequests.h"
#include "VideoDriver.h"
#include "WindowSystem.h"
#include "WaylandSeat.h"
#include "X11Window.h"

namespace platform {

namespace {

// SIGINT, SIGTERM and SIGHUP ask for the ordinary ending (the window closes, the display mode
// is put back, exit code 0), seen by the message loop and between two textures. Should that not
// be over within a few seconds, or a second request come, the program ends at once with the
// conventional 128 + n.
constexpr unsigned endingGraceSeconds = 3;

void CatchEndingSignals()
{
    // SDL would turn them into a quit event that only the message loop sees.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchStopRequestsWithGrace(endingGraceSeconds);
}

// While a message box is up, its own loop holds the main thread, so the message loop never sees
// an ending signal. This watch does, and closes the box, so that the main thread comes back and
// ends the program as Escape would (exit code 0, the display mode and the cursor put back). It
// calls nothing of SDL's video itself: that is for the main thread alone, and two threads on one
// X connection is a known way to make xcb abort. A box that cannot be closed is left to the
// grace time, which ends the program with 128 + n.
class EndingDuringBox {
public:
    EndingDuringBox() : watcher([this] { Watch(); }) {}
    ~EndingDuringBox()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            boxClosed = true;
        }
        changed.notify_all();
        watcher.join();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // A signal handler cannot wake a condition variable: look a few times a second. Once
        // closed, a box is closed again should another come up before the main thread sees the
        // signal.
        bool closing = false;
        while (!changed.wait_for(lock, std::chrono::milliseconds(20), [this] { return boxClosed; })) {
            const int request = StopRequested();
            if (!request) continue;
            closer.CloseBoxes();
            // The grace time ran while the box held the main thread: the ending gets its own.
            if (!closing) EndAfterGrace(endingGraceSeconds, 128 + request);
            closing = true;
        }
    }

    BoxCloser closer;
    std::mutex mutex;
    std::condition_variable changed;
    bool boxClosed = false;
    std::thread watcher;
};

class LiveBackend final : public Backend, LiveWindows {
public:
    LiveBackend() : start(std::chrono::steady_clock::now()) {}

    double Now() override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void PumpEvents(TApplication& app) override
    {
        HonourEndingSignal(app);
        if (!videoReady) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            DispatchEvent(app, e, *this);
            for (SDL_Window* w : doomed) SDL_DestroyWindow(w);
            doomed.clear();
        }
        CloseGoneWindows(app);
        ApplyDueFullScreen();
    }

    bool PollEndRequest(TApplication& app) override
    {
        // Reading the display's connection ends the program when its server has gone away;
        // the events it brings wait in SDL's queue for the message loop.
        if (videoReady) SDL_PumpEvents();
        HonourEndingSignal(app);
        return endingHonoured;
    }

    void WaitEvents(int milliseconds) override
    {
        if (videoReady) SDL_WaitEventTimeout(nullptr, milliseconds);
        else SDL_Delay(Uint32(milliseconds));
    }

    void Sleep(unsigned milliseconds) override { SDL_Delay(milliseconds); }

    int MessageBoxA(const char* text, const char* caption, unsigned flags) override
    {
        Uint32 kind = (flags & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
        if (InitVideo()) {
            EndingDuringBox watch;
            if (SDL_ShowSimpleMessageBox(kind, caption, text, nullptr) == 0) return 1;
            // Closed for an ending signal: the program ends now, and said what the box said.
            if (StopRequested()) return 1;
        }
        // No desktop to show it on: the text still reaches the user.
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return 1;
    }

    void ShowWindow(TForm& form) override
    {
        if (!form.Handle() && !CreateNativeWindow(form, false)) {
            // Nobody could answer a window that is not there: the run ends, saying why.
            std::fprintf(stderr, "tarnis: cannot open the window \"%s\": %s\n", WindowTitle(form), SDL_GetError());
            Application->CannotPlay = true;
            Application->Terminate();
            return;
        }
        SDL_ShowWindow(form.Handle()->window);
        SDL_RaiseWindow(form.Handle()->window);
        focusWanted = SDL_GetWindowID(form.Handle()->window);
        // A window that is shown is the active one and takes the keyboard, with a window manager
        // (which may not hand the focus over from a window that just went) or without one.
        SDL_SetWindowInputFocus(form.Handle()->window);
    }

    void DestroyWindow(TForm& form) override
    {
        NativeWindow* w = form.Handle();
        if (!w) return;
        if (w->window == fullScreenWindow) fullScreenWindow = nullptr;
        windows.erase(SDL_GetWindowID(w->window));
        // SDL has one cursor for all its windows: the hand of a control must not outlive it.
        if (cursorShown != TCursor::crDefault) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            cursorShown = TCursor::crDefault;
        }
        if (w->renderer) SDL_DestroyRenderer(w->renderer);
        if (insideHitTest) {
            // SDL is still handling this window's press: hide it now, destroy it afterwards.
            SDL_HideWindow(w->window);
            doomed.push_back(w->window);
        } else {
            SDL_DestroyWindow(w->window);
        }
        delete w;
        form.SetHandle(nullptr);
    }

    void InvalidateWindow(TForm& form) override { PaintWindow(form); }

    bool HasDesktop() const override { return true; }

    void MoveWindow(TForm& form) override
    {
        if (form.Handle()) SDL_SetWindowPosition(form.Handle()->window, form.Left, form.Top);
    }

    void UpdateDesktopFullScreen(TForm& form) override
    {
        NativeWindow* w = form.Handle();
        // A window in a switched display mode stays in it. The change itself waits for the end of
        // this turn of the message loop: a flood of F11 presses makes one change at most.
        if (!w || w->window == fullScreenWindow) return;
        w->fullScreenDue = true;
    }

    HDC GetDC(TForm& form) override
    {
        auto* dc = new DeviceContext;
        dc->form = &form;
        return dc;
    }

    void ReleaseDC(TForm&, HDC dc) override { delete dc; }

    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& pfd) override
    {
        if (!dc || !InitVideo()) return 0;
        if (!(pfd.dwFlags & PFD_SUPPORT_OPENGL) || pfd.iPixelType != PFD_TYPE_RGBA) return 0;
        dc->depthBits = pfd.cDepthBits;
        return 1;
    }

    bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR& pfd) override
    {
        if (!dc || format != 1 || dc->form->Handle()) return false;
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        // Opaque: a compositor would let the desktop through wherever a scene leaves alpha below 1.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (pfd.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0);
        if (DrawsOnGLES()) {
            // The fixed-function layer draws on OpenGL ES 3.0, through EGL as it looks its
            // functions up (on X11 too, where SDL would otherwise ask GLX).
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        } else {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        }
        // The 32-bit depth buffer the window asks for is rare; 24 bits draws the same show.
        for (int depth : {int(dc->depthBits), 24, 16}) {
            if (depth <= 0 || depth > dc->depthBits) continue;
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
            if (CreateNativeWindow(*dc->form, true)) {
                dc->format = format;
                return true;
            }
        }
        std::fprintf(stderr, "tarnis: cannot open an OpenGL window: %s\n", SDL_GetError());
        return false;
    }

    HGLRC CreateGLContext(HDC dc) override
    {
        if (!dc || !dc->form->Handle()) return nullptr;
        SDL_ClearError();
        SDL_GLContext context = SDL_GL_CreateContext(dc->form->Handle()->window);
        if (!context) {
            std::fprintf(stderr, "tarnis: cannot create an OpenGL context: %s\n", SDL_GetError());
            return nullptr;
        }
        // No vsync: the frame timer alone sets the pace of the show.
        SDL_GL_SetSwapInterval(0);
        auto* rc = new RenderContext;
        rc->context = context;
        return rc;
    }

    bool MakeGLContextCurrent(HDC dc, HGLRC rc) override
    {
        if (!dc || !dc->form->Handle()) return false;
        // The context being left keeps nothing back.
        if (SDL_GL_GetCurrentContext()) GLFlushQueued();
        if (SDL_GL_MakeCurrent(dc->form->Handle()->window, rc ? rc->context : nullptr) != 0) return false;
        GLContextMadeCurrent(rc ? rc->context : nullptr);
        return true;
    }

    bool DeleteGLContext(HGLRC rc) override
    {
        if (!rc) return false;
        GLContextDeleted(rc->context);
        SDL_GL_DeleteContext(rc->context);
        delete rc;
        return true;
    }

    void* GetGLProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    bool SwapBuffers(HDC dc) override
    {
        if (!dc || !dc->form->Handle()) return false;
        GLFlushQueued();  // the layer's last batches belong to this frame
        SDL_GL_SwapWindow(dc->form->Handle()->window);
        return true;
    }

    bool EnumCurrentDisplaySettings(DisplayMode* mode) override
    {
        SDL_DisplayMode m;
        if (!InitVideo() || SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
        *mode = DisplayMode{m.w, m.h, int(SDL_BITSPERPIXEL(m.format)), m.refresh_rate};
        return true;
    }

    bool ChangeDisplaySettingsA(const DisplayMode* mode) override
    {
        if (!mode) {
            // Back to the desktop's own mode.
            if (fullScreenWindow) SDL_SetWindowFullscreen(fullScreenWindow, 0);
            fullScreenWindow = nullptr;
            modeSwitched = false;
            return true;
        }
        if (!InitVideo()) return false;
        // Only the exact mode will do; a display without it cannot show the demo full screen.
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w == mode->width && m.h == mode->height) {
                if (mode->refreshRate && m.refresh_rate && m.refresh_rate != mode->refreshRate) continue;
                switchedMode = m;
                modeSwitched = true;
                return true;
            }
        }
        return false;
    }

    void ShowCursor(bool show) override
    {
        if (videoReady) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }

    bool OpenLink(const char* url) override
    {
        // SDL starts the desktop's opener with the link as one argument, never through a shell.
        return InitVideo() && SDL_OpenURL(url) == 0;
    }

private:
    bool InitVideo(bool reportFailure = true)
    {
        if (videoReady) return true;
        // Window close events already reach the forms; the last one closing is not a quit.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        // Painted windows use the plain X framebuffer: an accelerated one would make SDL build
        // the window anew, losing its shape and its place.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A Wayland compositor switches no display modes; SDL's stand-ins for them stretch a
        // smaller picture over the screen. Without them the full-screen choice finds no 800 by
        // 600 mode there, says so, and covers the desktop at its own size, as on any screen
        // without that mode.
        SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_MODE_EMULATION, "0");
        // The application's title names its windows to the desktop (the taskbar's entry).
        if (!Application->Title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, Application->Title.c_str());
        NameProgramToDesktop();
        if (!OpenVideo(videoError)) {
            if (reportFailure) Report("cannot open the display: %s", videoError.c_str());
            return false;
        }
        videoReady = true;
        WatchForGoneWindows();
        return true;
    }

    // A form without a caption (the launcher card) is named by the application's title.
    static const char* WindowTitle(const TForm& form)
    {
        return form.Caption.empty() ? Application->Title.c_str() : form.Caption.c_str();
    }

public:
    bool OpenDisplay(std::string& reason)
    {
        if (InitVideo(false)) return true;
        reason = videoError;
        return false;
    }

private:
    void HonourEndingSignal(TApplication& app)
    {
        if (!StopRequested() || endingHonoured) return;
        endingHonoured = true;
        // As a quit from the desktop, and past an Alt+F4 veto: the wait loops see Terminated.
        if (app.MainForm) app.MainForm->Close();
        app.Terminate();
    }

    bool CreateNativeWindow(TForm& form, bool withGL)
    {
        if (!InitVideo()) return false;
        // SDL's error text is only ever set, never cleared: what the callers quote must be this
        // window's failure, not one left over from an earlier call (a missing udev, say).
        SDL_ClearError();
        Uint32 flags = SDL_WINDOW_HIDDEN;
        // A GL surface is drawn in real pixels on a HiDPI desktop.
        if (withGL) flags |= SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (form.BorderStyle == TBorderStyle::bsNone) flags |= SDL_WINDOW_BORDERLESS;
        if (form.BorderStyle == TBorderStyle::bsSizeable) flags |= SDL_WINDOW_RESIZABLE;
        if (form.StayOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        bool fullScreen = withGL && modeSwitched && form.BorderStyle == TBorderStyle::bsNone;
        if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN;
        else if (withGL && form.DesktopFullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int x = form.CenterOnDesktop ? int(SDL_WINDOWPOS_CENTERED) : form.Left;
        int y = form.CenterOnDesktop ? int(SDL_WINDOWPOS_CENTERED) : form.Top;
        int width = form.ClientWidth, height = form.ClientHeight;
        if (withGL && !(flags & SDL_WINDOW_FULLSCREEN)) ScaleForDesktop(width, height);
        SDL_Rect display{0, 0, 0, 0};
        const bool coverDisplay = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP &&
                                  SDL_GetDisplayBounds(0, &display) == 0;
        SDL_Window* window = nullptr;
        bool shaped = false;
        // A painted window where the video system has no plain framebuffer is drawn with GL;
        // with a transparent colour it asks for an alpha channel that the compositor honours.
        // SDL applies the see-through setting to every window it has: the card is gone before
        // the demo window, which is opaque, is made.
        const bool rendered = !withGL && !PlainFramebuffer();
        const bool alphaWanted = rendered && form.TransparentColor;
        SDL_SetHint(SDL_HINT_VIDEO_EGL_ALLOW_TRANSPARENCY, alphaWanted ? "1" : "0");
        // Drawn at the output's own pixels, each of the form's pixels a whole square of them.
        if (rendered) flags |= SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (alphaWanted) SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        if (!withGL && form.TransparentColor && !rendered) window = CreateShapedWindow(form, x, y, flags, shaped);
        // Made at the display's size and place, the window covers it also where no window manager
        // takes up the full-screen request.
        if (!window && coverDisplay)
            window = SDL_CreateWindow(WindowTitle(form), display.x, display.y, display.w, display.h, flags);
        if (!window) window = SDL_CreateWindow(WindowTitle(form), x, y, width, height, flags);
        // The renderer may make the window anew, for a GL version of its own.
        SDL_Renderer* renderer = window && rendered ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (alphaWanted) SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        if (window && rendered && !renderer) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (!window) return false;
        int alphaBits = 0;
        const bool seeThrough = renderer && form.TransparentColor && SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alphaBits) == 0 &&
                                alphaBits > 0;
        // Leaving the full screen gives the window the size the form asked for.
        if (coverDisplay) SDL_SetWindowSize(window, width, height);
        if (fullScreen) {
            SDL_SetWindowDisplayMode(window, &switchedMode);
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
            fullScreenWindow = window;
        }
        // The scenes draw in the drawable's pixels: that is the client area the form sees.
        if (withGL) SDL_GL_GetDrawableSize(window, &form.ClientWidth, &form.ClientHeight);
        SetIcon(window, form.IconFile);
        auto* native = new NativeWindow;
        native->window = window;
        native->gl = withGL;
        native->renderer = renderer;
        native->shaped = shaped;
        native->seeThrough = seeThrough;
        if (seeThrough) LetClicksThrough(form, window);
        // A form with controls may ask, from a mouse-down handler, to be moved with the mouse;
        // on X11 only the window manager can do that well, so left presses go through SDL's hit
        // test, which hands the press to the window manager when a handler asked for the move.
        if (!withGL && !form.Controls().empty() && SDL_SetWindowHitTest(window, HitTest, &form) == 0)
            native->hitTest = true;
        form.SetHandle(native);
        windows[SDL_GetWindowID(window)] = &form;
        RegisterWindow(window);
        return true;
    }

    // SDL scales windows itself where the video system has points (Wayland); on X11 (and on
    // Windows) the size in points becomes pixels here, by the desktop's scale, within the room the display has.
    void ScaleForDesktop(int& width, int& height)
    {
        double scale = WindowDesktopScale(SDL_GetCurrentVideoDriver());
        SDL_Rect room;
        if (scale > 1.0 && SDL_GetDisplayUsableBounds(0, &room) == 0 && width > 0 && height > 0) {
            scale = std::min(scale, std::min(double(room.w) / width, double(room.h) / height));
        }
        if (scale <= 1.0) return;
        width = int(std::lround(width * scale));
        height = int(std::lround(height * scale));
    }

    // Wayland gives a window only what its client draws with GL or shares in its own buffers;
    // SDL 2.26 makes no framebuffer for it without a renderer.
    static bool PlainFramebuffer()
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        return !driver || std::strcmp(driver, "wayland") != 0;
    }

    SDL_Window* CreateShapedWindow(TForm& form, int x, int y, Uint32 flags, bool& shaped)
    {
        SDL_ClearError();
        SDL_Window* window = SDL_CreateShapedWindow(WindowTitle(form), unsigned(x), unsigned(y),
                                                    unsigned(form.ClientWidth), unsigned(form.ClientHeight), flags);
        if (!window) {
            // Some drivers (the dummy one) refuse without a word.
            const char* why = SDL_GetError();
            std::fprintf(stderr, "tarnis: no shaped windows here%s%s%s; the window is shown whole\n", *why ? " (" : "", why,
                         *why ? ")" : "");
            return nullptr;
        }
        // The shape is cut from the form's picture: its pixels of the transparent colour go.
        SDL_ClearError();
        TCanvas canvas(form.ClientWidth, form.ClientHeight);
        form.Paint(canvas);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(canvas.Pixels.data(), canvas.Width, canvas.Height,
                                                                  32, canvas.Width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_WindowShapeMode mode;
        mode.mode = ShapeModeColorKey;
        mode.parameters.colorKey = SDL_Color{Uint8(form.TransparentColorValue >> 16),
                                             Uint8(form.TransparentColorValue >> 8), Uint8(form.TransparentColorValue), 255};
        // SDL moves a shaped window to its place when it gets its first shape.
        shaped = picture && SDL_SetWindowShape(window, picture, &mode) == 0;
        if (!shaped) {
            std::fprintf(stderr, "tarnis: cannot shape the window (%s); it is shown whole\n", SDL_GetError());
            SDL_SetWindowPosition(window, x, y);
        }
        if (picture) SDL_FreeSurface(picture);
        return window;
    }

    // A see-through part is no part of the window: where no shape cuts it away (Wayland), the
    // surface's input region leaves it out, so that a click there reaches the window beneath.
    static void LetClicksThrough(TForm& form, SDL_Window* window)
    {
        TCanvas canvas(form.ClientWidth, form.ClientHeight);
        form.Paint(canvas);
        const uint8_t key[3] = {uint8_t(form.TransparentColorValue >> 16), uint8_t(form.TransparentColorValue >> 8),
                                uint8_t(form.TransparentColorValue)};
        std::vector<InputSpan> spans;
        for (int y = 0; y < canvas.Height; ++y) {
            int start = -1;
            for (int x = 0; x <= canvas.Width; ++x) {
                const uint8_t* p = x < canvas.Width ? &canvas.Pixels[(size_t(y) * canvas.Width + x) * 4] : nullptr;
                const bool solid = p && !(p[0] == key[0] && p[1] == key[1] && p[2] == key[2]);
                if (solid && start < 0) start = x;
                if (!solid && start >= 0) {
                    spans.push_back({start, y, x - start});
                    start = -1;
                }
            }
        }
        std::string why;
        if (!SetWaylandInputRegion(window, spans, why))
            std::fprintf(stderr, "tarnis: the see-through corners still take clicks (%s)\n", why.c_str());
    }

    static SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* point, void* data)
    {
        // Called by SDL for each left press on the window, before the press becomes an event.
        auto* form = static_cast<TForm*>(data);
        liveBackend->insideHitTest = true;
        bool move = form->DispatchMovePress(ShiftFrom(SDL_GetModState()), point->x, point->y);
        liveBackend->insideHitTest = false;
        return move ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
    }

    void PaintWindow(TForm& form) override
    {
        NativeWindow* w = form.Handle();
        if (!w || w->gl) return;
        TCanvas canvas(form.ClientWidth, form.ClientHeight);
        form.Paint(canvas);
        SDL_ClearError();
        if (form.TransparentColor && !w->shaped) HideTransparentColor(canvas, form, w->seeThrough);
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(canvas.Pixels.data(), canvas.Width, canvas.Height,
                                                                  32, canvas.Width * 4, SDL_PIXELFORMAT_RGBA32);
        bool shown = false;
        if (picture && w->renderer) {
            SDL_Texture* texture = SDL_CreateTextureFromSurface(w->renderer, picture);
            if (texture) {
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 0);
                shown = SDL_RenderClear(w->renderer) == 0 && SDL_RenderCopy(w->renderer, texture, nullptr, nullptr) == 0;
                if (shown) SDL_RenderPresent(w->renderer);
                SDL_DestroyTexture(texture);
            }
        } else if (picture) {
            SDL_Surface* target = SDL_GetWindowSurface(w->window);
            SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
            shown = target && SDL_BlitSurface(picture, nullptr, target, nullptr) == 0 &&
                    SDL_UpdateWindowSurface(w->window) == 0;
        }
        if (picture) SDL_FreeSurface(picture);
        if (!shown && !w->paintFailed) {
            w->paintFailed = true;
            std::fprintf(stderr, "tarnis: cannot draw the window \"%s\": %s\n", WindowTitle(form), SDL_GetError());
        }
    }

    // Where no shape cuts the transparent colour away, it is made see-through (a window with an
    // alpha channel; premultiplied, so black as well) or else takes the form's own colour: the
    // colour itself is never seen.
    static void HideTransparentColor(TCanvas& canvas, const TForm& form, bool seeThrough)
    {
        const uint8_t key[3] = {uint8_t(form.TransparentColorValue >> 16), uint8_t(form.TransparentColorValue >> 8),
                                uint8_t(form.TransparentColorValue)};
        const uint8_t fill[4] = {uint8_t(seeThrough ? 0 : form.Color >> 16), uint8_t(seeThrough ? 0 : form.Color >> 8),
                                 uint8_t(seeThrough ? 0 : form.Color), uint8_t(seeThrough ? 0 : 255)};
        for (size_t i = 0; i + 3 < canvas.Pixels.size(); i += 4) {
            uint8_t* p = &canvas.Pixels[i];
            if (p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) std::memcpy(p, fill, 4);
        }
    }

    void SetCursorOver(TForm& form, int x, int y) override
    {
        TControl* control = form.ControlAt(x, y);
        TCursor wanted = control ? control->Cursor : TCursor::crDefault;
        if (wanted == cursorShown) return;
        if (wanted == TCursor::crHandPoint && !handCursor) handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        SDL_SetCursor(wanted == TCursor::crHandPoint && handCursor ? handCursor : SDL_GetDefaultCursor());
        cursorShown = wanted;
    }

    static void SetIcon(SDL_Window* window, const std::string& file)
    {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (file.empty() || !ReadPng(file, w, h, rgba)) return;
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!icon) return;
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }

    void DispatchResize(TForm& form) override
    {
        int width = 0, height = 0;
        if (form.Handle()->gl) SDL_GL_GetDrawableSize(form.Handle()->window, &width, &height);
        else SDL_GetWindowSize(form.Handle()->window, &width, &height);
        if (width > 0 && height > 0) form.DispatchResize(width, height);
    }

    // Once per turn of the message loop (at most once a frame): the full screen as the form wants
    // it now, if that is not how it is.
    void ApplyDueFullScreen()
    {
        for (const auto& [id, form] : windows) {
            NativeWindow* w = form->Handle();
            if (!w || !w->fullScreenDue) continue;
            w->fullScreenDue = false;
            if (w->window == fullScreenWindow) continue;
            const bool on = w->coveredByHand || (SDL_GetWindowFlags(w->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                                    SDL_WINDOW_FULLSCREEN_DESKTOP;
            if (on == form->DesktopFullScreen) continue;
            // SDL would wait for an answer from a window manager that is not there.
            if (w->coveredByHand || (form->DesktopFullScreen && NoWindowManager(w->window)))
                CoverByHand(*w, form->DesktopFullScreen);
            else
                SDL_SetWindowFullscreen(w->window, form->DesktopFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
    }

    // Without a window manager a window covers the display by its own place and size, which is
    // all the full screen is there; leaving it gives the place back.
    static void CoverByHand(NativeWindow& w, bool on)
    {
        SDL_Rect display;
        if (on) {
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w.window), 0), &display) != 0) return;
            SDL_GetWindowPosition(w.window, &w.windowedPlace.x, &w.windowedPlace.y);
            SDL_GetWindowSize(w.window, &w.windowedPlace.w, &w.windowedPlace.h);
            SDL_SetWindowPosition(w.window, display.x, display.y);
            SDL_SetWindowSize(w.window, display.w, display.h);
        } else {
            SDL_SetWindowSize(w.window, w.windowedPlace.w, w.windowedPlace.h);
            SDL_SetWindowPosition(w.window, w.windowedPlace.x, w.windowedPlace.y);
        }
        w.coveredByHand = on;
    }

    // A window that another program destroyed ends as a close from the desktop would, past the
    // demo window's Alt+F4 veto (there is nothing left to go on showing in).
    void CloseGoneWindows(TApplication& app)
    {
        std::vector<TForm*> gone;
        for (const auto& [id, form] : windows)
            if (form->Handle() && WindowIsGone(form->Handle()->window)) gone.push_back(form);
        for (TForm* form : gone) {
            SDL_Window* window = form->Handle()->window;
            if (!FormOf(app, SDL_GetWindowID(window)) ||
                std::find(goneClosed.begin(), goneClosed.end(), window) != goneClosed.end())
                continue;
            goneClosed.push_back(window);
            std::fprintf(stderr, "tarnis: the window \"%s\" was destroyed by another program\n", WindowTitle(*form));
            form->Close();
            if (form == app.MainForm) app.Terminate();
        }
    }

    Uint32 FocusWanted() const override { return focusWanted; }

    TForm* FormOf(TApplication& app, Uint32 windowId) override
    {
        auto it = windows.find(windowId);
        if (it == windows.end()) return nullptr;
        // The form may be gone already; only forms the application still has count.
        for (TForm* f : app.Forms())
            if (f == it->second && f->Handle()) return f;
        return nullptr;
    }

    std::chrono::steady_clock::time_point start;
    bool videoReady = false;
    bool endingHonoured = false;
    std::string videoError;  // why the display could not be opened
    bool modeSwitched = false;
    SDL_DisplayMode switchedMode{};
    SDL_Window* fullScreenWindow = nullptr;
    std::map<Uint32, TForm*> windows;
    bool insideHitTest = false;
    Uint32 focusWanted = 0;  // the window shown last, which takes the keyboard
    std::vector<SDL_Window*> doomed;  // destroyed once SDL has let go of them
    std::vector<SDL_Window*> goneClosed;  // destroyed by another program, their forms told once
    SDL_Cursor* handCursor = nullptr;
    TCursor cursorShown = TCursor::crDefault;

public:
    static LiveBackend* liveBackend;
};

LiveBackend* LiveBackend::liveBackend = nullptr;

}  // namespace

bool OpenLiveDisplay(std::string& reason)
{
    if (!LiveBackend::liveBackend) CreateLiveBackend();
    return LiveBackend::liveBackend->OpenDisplay(reason);
}

Backend* CreateLiveBackend()
{
    CatchEndingSignals();
    LiveBackend::liveBackend = new LiveBackend();
    return LiveBackend::liveBackend;
}

}  // namespace platform
