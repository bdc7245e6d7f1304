// WindowSystem — the window system's calls the demo window makes, as the original's system
// named them: its drawing surface and GL context (pixel format, create, make current, swap,
// entry-point lookup), display-mode switching, the cursor, sleeping, the current directory,
// opening a link and the program's exit.
// Implemented by the active backend (platform/Backend.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class TForm;

// The drawing surface of a form's window.
struct DeviceContext;
using HDC = DeviceContext*;
struct RenderContext;
using HGLRC = RenderContext*;

// The pixel format a window asks for; fields not set are zero.
struct PIXELFORMATDESCRIPTOR {
    uint16_t nSize = 0;
    uint16_t nVersion = 0;
    uint32_t dwFlags = 0;
    uint8_t iPixelType = 0;
    uint8_t cColorBits = 0;
    uint8_t cAccumBits = 0;
    uint8_t cDepthBits = 0;
    uint8_t cStencilBits = 0;
    uint32_t dwLayerMask = 0;
};
// The system's values; where the system's header came first and defines them, its definitions
// stand (the same numbers).
#ifndef PFD_DOUBLEBUFFER
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x04;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x20;
constexpr uint32_t PFD_DOUBLEBUFFER = 0x01;
constexpr uint8_t PFD_TYPE_RGBA = 0;
#endif

// The format every GL surface of ours asks for: a window's, drawn with OpenGL, double-buffered
// RGBA of 32 colour bits with depthBits of depth, nothing else.
PIXELFORMATDESCRIPTOR GLWindowPixelFormat(uint8_t depthBits);

HDC GetDC(TForm* form);
void ReleaseDC(TForm* form, HDC dc);
// Returns a format number (> 0) that matches, or 0.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd);
// Fixes the surface's format (creating the native surface); false when it cannot be had.
bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd);
HGLRC CreateGLContext(HDC dc);
// Binds the context to the surface (or unbinds with rc null).
bool MakeGLContextCurrent(HDC dc, HGLRC rc);
bool DeleteGLContext(HGLRC rc);
// The address of a GL entry point, or null.
void* GetGLProcAddress(const char* name);
bool SwapBuffers(HDC dc);

// Display modes of the primary display.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int refreshRate = 0;
};
bool EnumCurrentDisplaySettings(DisplayMode* mode);
// Switches to exactly this mode for this run (null restores the stored mode); false when the
// display has no such mode.
bool ChangeDisplaySettingsA(const DisplayMode* mode);

// Shows or hides the mouse cursor over the program's windows.
void ShowCursor(bool show);
void Sleep(unsigned milliseconds);
// Fills buf with the current directory; returns its length, or 0 when it does not fit.
size_t GetCurrentDirectoryA(char* buf, size_t size);
// Opens a link (mailto:) in the desktop's default program; false when that cannot be done.
bool OpenLink(const char* url);
// Ends the program at once with this exit code, putting back the display mode and the cursor
// if the program changed them.
[[noreturn]] void ExitProcess(int exitCode);

}  // namespace platform
