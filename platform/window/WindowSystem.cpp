// System — the operating-system calls, passed to the active backend; the current directory and
// the program's exit, which are the same for both.
#include "WindowSystem.h"

#ifdef _WIN32
#include "Utf16Text_windows.h"
#else
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Backend.h"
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
bool ChangeDisplaySettingsA(const DisplayMode* mode) { return ActiveBackend().ChangeDisplaySettingsA(mode); }
void ShowCursor(bool show) { ActiveBackend().ShowCursor(show); }
void Sleep(unsigned milliseconds) { ActiveBackend().Sleep(milliseconds); }
bool OpenLink(const char* url) { return ActiveBackend().OpenLink(url); }
double NowSeconds() { return ActiveBackend().Now(); }
bool ClockIsReal() { return ActiveBackend().RealClock(); }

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

static bool HasDataFolder(const std::string& dir)
{
    return IsFolder(dir + "/data");
}

// The running program's path (UTF-8, with / between folders), or empty.
static std::string ExecutablePath()
{
#ifdef _WIN32
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, wide.data(), DWORD(wide.size()));
        if (n == 0) return {};
        if (n < wide.size()) {
            wide.resize(n);
            break;
        }
        wide.resize(wide.size() * 2);
    }
    std::string path = Utf8Text(wide);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
#else
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::string(exe, size_t(n)) : std::string();
#endif
}

// The folders that may hold data/, in the order they are tried after the current one.
static std::vector<std::string> DataFolderCandidates()
{
    std::vector<std::string> folders;
    const std::string path = ExecutablePath();
    if (!path.empty()) {
        std::string dir = path.substr(0, path.find_last_of('/'));
        folders.push_back(dir);
        // An install under any prefix, wherever it was moved or unpacked: bin/../share/tarnis.
        std::string prefix = dir.substr(0, dir.find_last_of('/'));
        folders.push_back(prefix + "/share/tarnis");
#if defined(TARNIS_BUILD_DIR) && defined(TARNIS_SOURCE_DIR)
        // A program in its build tree reads the repository's data/.
        const std::string buildDir = TARNIS_BUILD_DIR;
        if (path.compare(0, buildDir.size() + 1, buildDir + "/") == 0) folders.push_back(TARNIS_SOURCE_DIR);
#endif
    }
#ifdef TARNIS_SHARE_DIR
    folders.push_back(TARNIS_SHARE_DIR);
#endif
    return folders;
}

bool EnterDataFolder(std::vector<std::string>* lookedIn)
{
    const std::string cwd = CurrentFolder();
    std::vector<std::string> tried{cwd.empty() ? std::string(".") : cwd};
    if (HasDataFolder(tried[0])) return true;
    for (const std::string& dir : DataFolderCandidates()) {
        if (HasDataFolder(dir) && EnterFolder(dir)) return true;
        tried.push_back(dir);
    }
    if (lookedIn) {
        *lookedIn = tried;
        return false;
    }
    std::string list;
    for (const std::string& dir : tried) list += (list.empty() ? "" : ", ") + dir;
    Report("no data/ folder found; looked in %s", list.c_str());
    return false;
}

}  // namespace platform
