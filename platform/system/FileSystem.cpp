// Process — folders, the terminal and stop requests, on POSIX and on Windows. See Process.h.
#include "FileSystem.h"

#include <signal.h>

#include <cerrno>

#ifdef _WIN32
#include <direct.h>
#include <io.h>

#include "Utf16Text_windows.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

std::string CurrentFolder()
{
    std::wstring wide(MAX_PATH, L'\0');
    DWORD n = GetCurrentDirectoryW(DWORD(wide.size()), wide.data());
    // When the buffer is too small, the return value is the size needed including the terminator,
    // so the call is made again with that size.
    if (n >= wide.size()) {
        wide.resize(n);
        n = GetCurrentDirectoryW(DWORD(wide.size()), wide.data());
    }
    // On success n is the length without the terminator, so the resize trims the trailing zeros.
    if (n == 0 || n >= wide.size()) return {};
    wide.resize(n);
    return platform::Utf8Text(wide);
}

bool EnterFolder(const std::string& path)
{
    // Passing a wide path lets non-ASCII folder names through unchanged.
    return SetCurrentDirectoryW(platform::WideText(path).c_str()) != 0;
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(platform::WideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolder(const std::string& path)
{
    return _wmkdir(platform::WideText(path).c_str()) == 0;
}

bool IsAbsolutePath(const std::string& path)
{
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
    return drive || (path.size() >= 2 && (path[0] == '/' || path[0] == '\\') && (path[1] == '/' || path[1] == '\\'));
}

bool StandardErrorIsTerminal()
{
    return _isatty(2) != 0;
}

void WriteToStartingConsole()
{
    // A window program gets no console: started from one, its output would go nowhere unless
    // redirected. Streams already going somewhere (a file, a pipe) stay where they are.
    const bool outFree = _fileno(stdout) < 0 || _get_osfhandle(_fileno(stdout)) < 0;
    const bool errFree = _fileno(stderr) < 0 || _get_osfhandle(_fileno(stderr)) < 0;
    // The parent's console is attached only when at least one stream has nowhere to go.
    // AttachConsole fails when the parent has no console, and then nothing changes.
    if ((!outFree && !errFree) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (outFree) std::freopen("CONOUT$", "w", stdout);
    if (errFree) std::freopen("CONOUT$", "w", stderr);
}

FILE* OpenFile(const std::string& path, const char* mode)
{
    // The b is always appended, so files are read and written without CRLF translation: "r"
    // becomes "rb".
    return _wfopen(platform::WideText(path).c_str(), platform::WideText(std::string(mode) + "b").c_str());
}

// The handler is shared with OnConsoleStop, which the system calls on a thread of its own.
static void (*stopHandler)(int) = nullptr;

static BOOL WINAPI OnConsoleStop(DWORD event)
{
    if (!stopHandler) return FALSE;
    // Ctrl+C becomes SIGINT; Ctrl+Break, closing the console, log-off and shutdown become SIGTERM.
    // Returning TRUE stops the default action of ending the process.
    stopHandler(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    return TRUE;
}

void CatchStopRequests(void (*onStop)(int signal))
{
    stopHandler = onStop;
    SetConsoleCtrlHandler(OnConsoleStop, TRUE);
}

#else

std::string CurrentFolder()
{
    // A current folder longer than this buffer makes getcwd fail, which gives an empty text.
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

bool EnterFolder(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path)
{
    // The umask reduces these permissions.
    return mkdir(path.c_str(), 0777) == 0;
}

bool IsAbsolutePath(const std::string& path)
{
    // Only a leading slash counts.
    return !path.empty() && path[0] == '/';
}

bool StandardErrorIsTerminal()
{
    return isatty(2) != 0;
}

void WriteToStartingConsole() {}

FILE* OpenFile(const std::string& path, const char* mode)
{
    // The mode is passed unchanged; POSIX makes no difference between text and binary.
    return std::fopen(path.c_str(), mode);
}

void CatchStopRequests(void (*onStop)(int signal))
{
    struct sigaction stop = {};
    stop.sa_handler = onStop;
    // SA_RESTART makes system calls interrupted by these signals restart instead of failing with
    // EINTR.
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
}

#endif
