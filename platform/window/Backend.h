// Backend — what a platform backend implements for Forms and System. Two exist: the live one
// (SDL2 windows, GL contexts and the real clock) and the headless one (an offscreen EGL surface
// and a virtual clock that advances one timer interval per pass over the messages).
// The program chooses one at start-up, before the application object is used.
#pragma once

#include <string>

#include "Forms.h"
#include "WindowSystem.h"

namespace platform {

// What a form's drawing surface and a GL context are, for either backend.
struct DeviceContext {
    TForm* form = nullptr;
    int format = 0;     // chosen pixel format, 0 until chosen
    int depthBits = 0;  // depth bits the format asks for
};
struct RenderContext {
    void* context = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual double Now() = 0;
    // False when Now() is a virtual clock that advances one timer interval per pass over the
    // messages, so a run is never behind it.
    virtual bool RealClock() const { return true; }
    // Handles pending input and window events, dispatching them to the forms.
    virtual void PumpEvents(TApplication& app) = 0;
    // Blocks until something may have happened (input, or the next timer due), at most ms.
    virtual void WaitEvents(int milliseconds) = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
    virtual int MessageBoxA(const char* text, const char* caption, unsigned flags) = 0;

    // Windows. A form's native window is made when it is first shown or its surface is
    // first given a pixel format.
    virtual void ShowWindow(TForm& form) = 0;
    virtual void DestroyWindow(TForm& form) = 0;
    virtual void MoveWindow(TForm& form) = 0;
    // Puts the window in the desktop's full screen, or back, as form.DesktopFullScreen says.
    virtual void UpdateDesktopFullScreen(TForm& form) = 0;
    // Puts the form's picture (TForm::Paint) on its window again.
    virtual void InvalidateWindow(TForm& form) = 0;
    // False when no one sees the windows or can use them (a headless run).
    virtual bool HasDesktop() const = 0;

    virtual HDC GetDC(TForm& form) = 0;
    virtual void ReleaseDC(TForm& form, HDC dc) = 0;
    virtual int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& pfd) = 0;
    virtual bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR& pfd) = 0;
    virtual HGLRC CreateGLContext(HDC dc) = 0;
    virtual bool MakeGLContextCurrent(HDC dc, HGLRC rc) = 0;
    virtual bool DeleteGLContext(HGLRC rc) = 0;
    virtual void* GetGLProcAddress(const char* name) = 0;
    virtual bool SwapBuffers(HDC dc) = 0;

    virtual bool EnumCurrentDisplaySettings(DisplayMode* mode) = 0;
    virtual bool ChangeDisplaySettingsA(const DisplayMode* mode) = 0;
    virtual void ShowCursor(bool show) = 0;
    virtual bool OpenLink(const char* url) = 0;

    // Looks, without handling any input, whether the program was asked from outside to end (a
    // signal); if so, ends the application as the message loop would. True once it was asked.
    virtual bool PollEndRequest(TApplication& app) { return false; }
};

Backend& ActiveBackend();
void SetBackend(Backend* backend);
bool HasActiveBackend();

// The two backends.
Backend* CreateLiveBackend();
// Connects the live backend to a display that a person sees (X11 or Wayland, unless
// SDL_VIDEODRIVER names another); false, with the reason, when there is none.
bool OpenLiveDisplay(std::string& reason);
struct HeadlessOptions {
    int width = 800;
    int height = 600;
    // Called after every buffer swap with the surface's context current.
    std::function<void()> onSwap;
    // Called for every message box (after it is written to standard error).
    std::function<void(const char* text, const char* caption)> onMessageBox;
};
Backend* CreateHeadlessBackend(const HeadlessOptions& options);
// Seconds on the headless backend's virtual clock (for the sound library).
double HeadlessClockSeconds();
// The virtual clock's ticks so far; setting them puts the clock there (a jump in a headless
// show goes to the very tick a plain run was at, so the music and the timer go on exactly).
long long HeadlessClockTicks();
void SetHeadlessClockTicks(long long ticks);

}  // namespace platform
