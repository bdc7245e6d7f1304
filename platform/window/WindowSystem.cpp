// WindowSystem — the window system's calls, passed to the active backend; the current directory
// and the program's exit, which are the same for both.
#include "WindowSystem.h"

#include <string>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Backend.h"
#include "DrawingGL.h"
#include "FileSystem.h"
#include "Report.h"

namespace platform {

static Backend* activeBackend = nullptr;

Backend& ActiveBackend()
{
    if (!activeBackend) {
        Report("no platform backend chosen");
        std::abort();
    }
    return *activeBackend;
}

void SetBackend(Backend* backend)
{
    activeBackend = backend;
}

bool HasActiveBackend()
{
    return activeBackend != nullptr;
}

PIXELFORMATDESCRIPTOR GLWindowPixelFormat(uint8_t depthBits)
{
    PIXELFORMATDESCRIPTOR pfd;
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = depthBits;
    return pfd;
}

HDC GetDC(TForm* form) { return ActiveBackend().GetDC(*form); }
void ReleaseDC(TForm* form, HDC dc) { ActiveBackend().ReleaseDC(*form, dc); }
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) { return ActiveBackend().ChoosePixelFormat(dc, *pfd); }
bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd) { return ActiveBackend().SetPixelFormat(dc, format, *pfd); }
HGLRC CreateGLContext(HDC dc) { return ActiveBackend().CreateGLContext(dc); }
bool MakeGLContextCurrent(HDC dc, HGLRC rc) { return ActiveBackend().MakeGLContextCurrent(dc, rc); }
bool DeleteGLContext(HGLRC rc) { return ActiveBackend().DeleteGLContext(rc); }
// Over the fixed-function layer only the layer's own functions may be called: the driver's would
// bypass its state.
void* GetGLProcAddress(const char* name)
{
    return DrawsOnGLES() ? LayerGLProcAddress(name) : ActiveBackend().GetGLProcAddress(name);
}
bool SwapBuffers(HDC dc) { return ActiveBackend().SwapBuffers(dc); }
bool EnumCurrentDisplaySettings(DisplayMode* mode) { return ActiveBackend().EnumCurrentDisplaySettings(mode); }
bool ChangeDisplaySettingsA(const DisplayMode* mode) { return ActiveBackend().ChangeDisplaySettingsA(mode); }
void ShowCursor(bool show) { ActiveBackend().ShowCursor(show); }
void Sleep(unsigned milliseconds) { ActiveBackend().Sleep(milliseconds); }
bool OpenLink(const char* url) { return ActiveBackend().OpenLink(url); }

size_t GetCurrentDirectoryA(char* buf, size_t size)
{
    const std::string cwd = CurrentFolder();
    if (!buf || size == 0 || cwd.empty() || cwd.size() >= size) {
        if (buf && size) buf[0] = '\0';
        return 0;
    }
    std::memcpy(buf, cwd.c_str(), cwd.size() + 1);
    return cwd.size();
}

void ExitProcess(int exitCode)
{
    if (activeBackend) {
        // Leave the desktop as it was found: a switched display mode and a hidden cursor are
        // put back even when the program ends early.
        activeBackend->ChangeDisplaySettingsA(nullptr);
        activeBackend->ShowCursor(true);
    }
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace platform
