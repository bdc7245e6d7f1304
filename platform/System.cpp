// System — the operating-system calls, passed to the active backend; the current directory and
// the program's exit, which are the same for both.
#include "System.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Backend.h"
#include "Report.h"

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

// The folders that may hold data/, in the order they are tried after the current one.
static std::vector<std::string> DataFolderCandidates()
{
    std::vector<std::string> folders;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string path(exe);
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
    char cwd[4096];
    std::vector<std::string> tried{getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".")};
    if (HasDataFolder(tried[0])) return true;
    for (const std::string& dir : DataFolderCandidates()) {
        if (HasDataFolder(dir) && chdir(dir.c_str()) == 0) return true;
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
