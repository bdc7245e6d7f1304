// System — the operating-system calls, passed to the active backend; the current directory and
// the program's exit, which are the same for both.
#include "System.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Backend.h"

static Backend* activeBackend = nullptr;

Backend& ActiveBackend()
{
    if (!activeBackend) {
        std::fprintf(stderr, "tarnis: no platform backend chosen\n");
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

HDC GetDC(TForm* form) { return ActiveBackend().GetDC(*form); }
void ReleaseDC(TForm* form, HDC dc) { ActiveBackend().ReleaseDC(*form, dc); }
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd) { return ActiveBackend().ChoosePixelFormat(dc, *pfd); }
bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd) { return ActiveBackend().SetPixelFormat(dc, format, *pfd); }
HGLRC CreateGLContext(HDC dc) { return ActiveBackend().CreateGLContext(dc); }
bool MakeGLContextCurrent(HDC dc, HGLRC rc) { return ActiveBackend().MakeGLContextCurrent(dc, rc); }
bool DeleteGLContext(HGLRC rc) { return ActiveBackend().DeleteGLContext(rc); }
void* GetGLProcAddress(const char* name) { return ActiveBackend().GetGLProcAddress(name); }
bool SwapBuffers(HDC dc) { return ActiveBackend().SwapBuffers(dc); }
bool EnumCurrentDisplaySettings(DisplayMode* mode) { return ActiveBackend().EnumCurrentDisplaySettings(mode); }
bool ChangeDisplaySettings(const DisplayMode* mode) { return ActiveBackend().ChangeDisplaySettings(mode); }
void ShowCursor(bool show) { ActiveBackend().ShowCursor(show); }
void Sleep(unsigned milliseconds) { ActiveBackend().Sleep(milliseconds); }
bool OpenLink(const char* url) { return ActiveBackend().OpenLink(url); }
double NowSeconds() { return ActiveBackend().Now(); }
bool ClockIsReal() { return ActiveBackend().RealClock(); }

size_t GetCurrentDirectory(char* buf, size_t size)
{
    if (!buf || size == 0 || !getcwd(buf, size)) {
        if (buf && size) buf[0] = '\0';
        return 0;
    }
    return std::strlen(buf);
}

void ExitProcess(int exitCode)
{
    if (activeBackend) {
        // Leave the desktop as it was found: a switched display mode and a hidden cursor are
        // put back even when the program ends early.
        activeBackend->ChangeDisplaySettings(nullptr);
        activeBackend->ShowCursor(true);
    }
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

static bool HasDataFolder(const std::string& dir)
{
    struct stat st;
    return stat((dir + "/data").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnterDataFolder(std::vector<std::string>* lookedIn)
{
    auto tried = [&](const std::string& dir) {
        if (lookedIn) lookedIn->push_back(dir);
        return HasDataFolder(dir);
    };
    char cwd[4096];
    if (tried(getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string("."))) return true;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string dir(exe);
        dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
        if (!dir.empty() && tried(dir) && chdir(dir.c_str()) == 0) return true;
    }
#ifdef TARNIS_SHARE_DIR
    if (tried(TARNIS_SHARE_DIR) && chdir(TARNIS_SHARE_DIR) == 0) return true;
#endif
    return false;
}
