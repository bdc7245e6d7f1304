// ChildProgram on Windows: CreateProcessW with one quoted command line. See ChildProgram.h.
#include "ChildProgram.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>

#include "ChildProgramSystem.h"
#include "FileSystem.h"
#include "Utf16Text_windows.h"

// Folders with a separator in their names come quoted in the PATH.
const char pathListSeparator = ';';
// Folders are joined with this separator when a candidate is built.
const char folderSeparator = '\\';

std::string PathVariable()
{
    // 32767 characters is the largest an environment variable can hold. The call returns the
    // length copied, without the terminator, and 0 when PATH is unset, which leaves an empty text.
    std::wstring path(32767, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), DWORD(path.size())));
    std::string folders = Utf8Text(path);
    folders.erase(std::remove(folders.begin(), folders.end(), '"'), folders.end());
    return folders;
}

std::string ProgramFileName(const std::string& name)
{
    // Any dot counts as an extension, so tool.v2 gets no .exe.
    return name.find('.') == std::string::npos ? name + ".exe" : name;
}

bool IsProgramFile(const std::string& file)
{
    const DWORD attributes = GetFileAttributesW(WideText(file).c_str());
    // Only existence and not being a folder are checked; Windows has no execute bit to test.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool NamesProgramPath(const std::string& name)
{
    // A slash, backslash or drive colon makes it a path.
    return name.find_first_of("/\\:") != std::string::npos;
}

namespace {

// Process handles are kept in the id's place.
static_assert(sizeof(intptr_t) >= sizeof(HANDLE), "a process handle fits the id");

HANDLE NullDevice(DWORD access)
{
    // The null device is opened inheritable, since the child must receive it; it is closed after
    // CreateProcessW.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

// Why CreateProcess could not start the program, in words a user can act on.
std::string StartFailure(const std::string& program, DWORD code)
{
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return "there is no such file";
    if (IsFolder(program)) return "it is a folder";
    // The system's words here hold a placeholder for the name.
    if (code == ERROR_BAD_EXE_FORMAT || code == ERROR_EXE_MACHINE_TYPE_MISMATCH)
        return "it is not a program this system can run";
    return SystemErrorText(code);
}

}  // namespace

bool StartChild(const ChildStart& start, ChildProgram& child, std::string& why)
{
    // The command line starts with the program itself as the child's argv[0].
    std::vector<std::string> all{start.program};
    all.insert(all.end(), start.arguments.begin(), start.arguments.end());
    std::wstring commandLine = WideText(CommandLine(all));
    const int fds[3] = {start.input, start.output, start.errors};
    HANDLE handles[3];
    bool ours[3];
    for (int i = 0; i < 3; ++i) {
        // ours marks the handles opened here, which must be closed afterwards.
        ours[i] = fds[i] < 0;
        handles[i] = ours[i] ? NullDevice(i == 0 ? GENERIC_READ : GENERIC_WRITE) : HANDLE(_get_osfhandle(fds[i]));
    }
    // Only the child's three handles are inheritable, for as long as it takes to start it.
    for (int i = 0; i < 3; ++i)
        if (!ours[i]) SetHandleInformation(handles[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handles[0];
    startup.hStdOutput = handles[1];
    startup.hStdError = handles[2];
    PROCESS_INFORMATION process{};
    // CREATE_NO_WINDOW keeps a console child from opening a window of its own.
    const DWORD flags = CREATE_NO_WINDOW | (start.ownGroup ? CREATE_NEW_PROCESS_GROUP : 0);
    // Giving the program path means Windows does no search; the command line only supplies the
    // arguments. The buffer is writable because CreateProcessW may change it. With inheritance on,
    // every inheritable handle goes to the child, which is why the others are kept
    // non-inheritable.
    const BOOL started = CreateProcessW(WideText(start.program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        flags, nullptr, nullptr, &startup, &process);
    // The error code is read before CloseHandle and SetHandleInformation can replace it.
    const DWORD code = GetLastError();
    for (int i = 0; i < 3; ++i) {
        if (ours[i]) CloseHandle(handles[i]);
        else SetHandleInformation(handles[i], HANDLE_FLAG_INHERIT, 0);
    }
    if (!started) {
        why = StartFailure(start.program, code);
        return false;
    }
    // Only the process handle is needed; it stays open in id until WaitChild closes it.
    CloseHandle(process.hThread);
    child.id = reinterpret_cast<intptr_t>(process.hProcess);
    return true;
}

int WaitChild(ChildProgram& child, double* cpuSeconds)
{
    HANDLE process = reinterpret_cast<HANDLE>(child.id);
    DWORD code = DWORD(-1);
    // A failed wait or exit-code read gives DWORD(-1), which becomes -1 below.
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code)) code = DWORD(-1);
    FILETIME created, exited, kernel, user;
    if (cpuSeconds && GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        // FILETIME counts 100-nanosecond units, hence the factor 1e-7.
        auto seconds = [](FILETIME t) { return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7; };
        *cpuSeconds += seconds(kernel) + seconds(user);
    }
    // The handle is closed and the id reset, so WaitChild is called once for each child.
    CloseHandle(process);
    child.id = -1;
    return int(code);
}

std::string DescribeChildStatus(int status)
{
    if (status == -1) return "ended unseen";
    // Printed unsigned, so a large code such as 0xC0000005 shows as a positive number.
    return "ended with exit code " + std::to_string(unsigned(status));
}

bool ChildFailed(int status)
{
    return status != 0;
}

int ChildExitCode(int status)
{
    return status;
}

bool MakeChildPipe(int fds[2])
{
    // Neither end is inherited but the one handed to a child as it starts.
    HANDLE reading = nullptr, writing = nullptr;
    // With no security attributes neither end is inheritable; 1 << 20 asks for a 1 MiB buffer.
    if (!CreatePipe(&reading, &writing, nullptr, 1 << 20)) return false;
    // Each handle is wrapped in a C runtime descriptor, and closing the descriptor closes the
    // handle.
    fds[0] = _open_osfhandle(intptr_t(reading), _O_RDONLY | _O_BINARY);
    fds[1] = _open_osfhandle(intptr_t(writing), _O_WRONLY | _O_BINARY);
    return fds[0] >= 0 && fds[1] >= 0;
}
