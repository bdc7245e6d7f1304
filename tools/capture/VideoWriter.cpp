// VideoWriter — video with music through ffmpeg.
#include "VideoWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "Utf16Text_windows.h"
#else
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CaptureOptions.h"
#include "FramePixels.h"
#include "FileSystem.h"
#include "Report.h"
#include "ShowSound.h"
#include "SoundLibrary.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

const VideoContainer* ContainerFor(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t i = 0; i < videoContainerCount; ++i) {
        const VideoContainer& c = videoContainers[i];
        const size_t n = std::strlen(c.extension);
        if (lower.size() > n && lower.compare(lower.size() - n, n, c.extension) == 0) return &c;
    }
    return nullptr;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes all of data to fd; false with errno set.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The kinds of temporary made beside the destination.
const char* const temporaryKinds[] = {"video", "music", "part"};

// The process id in the name of one of our temporaries for path's base name; 0 for any other
// name.
pid_t OwnerOfTemporary(const std::string& name, const std::string& base)
{
    const std::string start = "." + base + ".";
    if (name.compare(0, start.size(), start) != 0) return 0;
    for (const char* kind : temporaryKinds) {
        const std::string head = start + kind + ".";
        if (name.compare(0, head.size(), head) != 0) continue;
        size_t at = head.size(), digits = 0;
        while (at + digits < name.size() && std::isdigit(static_cast<unsigned char>(name[at + digits]))) ++digits;
        // mkostemp's six characters end the name.
        if (digits == 0 || digits > 9 || name.size() != at + digits + 7 || name[at + digits] != '.') return 0;
        for (size_t i = at + digits + 1; i < name.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
        return pid_t(std::stol(name.substr(at, digits)));
    }
    return 0;
}

#ifdef _WIN32

// Windows' process handles are kept in the pid's place.
static_assert(sizeof(pid_t) >= sizeof(HANDLE), "a process handle fits a pid_t");

// One argument on a command line as the C runtime splits it again: quoted, with the
// backslashes before a quote doubled.
std::wstring QuotedArgument(const std::string& argument)
{
    const std::wstring arg = platform::WideText(argument);
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

HANDLE NullDevice(DWORD access)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

// A name with a folder or a drive in it is a path; one without is looked up on the PATH.
bool NamesPath(const std::string& program)
{
    return program.find_first_of("/\\:") != std::string::npos;
}

// The folders of the PATH, as the system lists them; names without an extension get .exe, and a
// file there is the program when it is no folder.
const char pathListSeparator = ';';
const char folderSeparator = '\\';
std::string PathVariable()
{
    std::wstring path(32767, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), DWORD(path.size())));
    std::string folders = platform::Utf8Text(path);
    // Folders with a separator in their names come quoted.
    folders.erase(std::remove(folders.begin(), folders.end(), '"'), folders.end());
    return folders;
}

std::string ProgramFileName(const std::string& name)
{
    return name.find('.') == std::string::npos ? name + ".exe" : name;
}

bool IsProgramFile(const std::string& file)
{
    const DWORD attributes = GetFileAttributesW(platform::WideText(file).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Why CreateProcess could not start the program, in words a user can act on.
std::string StartFailure(const std::string& program, DWORD code)
{
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return "there is no such file";
    if (IsFolder(program)) return "it is a folder";
    // The system's words here hold a placeholder for the name.
    if (code == ERROR_BAD_EXE_FORMAT || code == ERROR_EXE_MACHINE_TYPE_MISMATCH)
        return "it is not a program this system can run";
    return platform::SystemErrorText(code);
}

// Starts the encoder program with the given arguments, its standard input from stdinFd (or NUL),
// its messages to logFd. It gets a process group of its own, so a Ctrl+C at the console reaches
// only us and we decide how the file ends. -1 with the reason on failure.
pid_t SpawnFfmpeg(const std::string& program, std::vector<std::string> args, int stdinFd, int logFd, std::string& why)
{
    args.insert(args.begin(), {program, "-nostdin", "-hide_banner", "-loglevel", "error", "-y"});
    if (stdinFd >= 0) args.erase(args.begin() + 1);  // the frames come on standard input
    std::wstring commandLine;
    for (const auto& a : args) commandLine += (commandLine.empty() ? L"" : L" ") + QuotedArgument(a);
    HANDLE input = stdinFd >= 0 ? HANDLE(_get_osfhandle(stdinFd)) : NullDevice(GENERIC_READ);
    HANDLE output = NullDevice(GENERIC_WRITE);
    HANDLE messages = logFd >= 0 ? HANDLE(_get_osfhandle(logFd)) : output;
    // Only the child's three handles are inheritable, for as long as it takes to start it.
    for (HANDLE h : {input, messages}) SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = messages;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(platform::WideText(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                                        &process);
    const DWORD code = GetLastError();
    for (HANDLE h : {input, messages}) SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);
    if (stdinFd < 0) CloseHandle(input);
    CloseHandle(output);
    if (!started) {
        why = StartFailure(program, code);
        return -1;
    }
    CloseHandle(process.hThread);
    return pid_t(reinterpret_cast<intptr_t>(process.hProcess));
}

// The exit code of a child, -1 when it cannot be had; its processor time is added to
// cpuSeconds when given.
int Wait(pid_t pid, double* cpuSeconds = nullptr)
{
    HANDLE process = reinterpret_cast<HANDLE>(intptr_t(pid));
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code)) code = DWORD(-1);
    FILETIME created, exited, kernel, user;
    if (cpuSeconds && GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        auto seconds = [](FILETIME t) { return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 1e-7; };
        *cpuSeconds += seconds(kernel) + seconds(user);
    }
    CloseHandle(process);
    return int(code);
}

std::string DescribeStatus(int status)
{
    if (status == -1) return "ended unseen";
    return "ended with exit code " + std::to_string(unsigned(status));
}

bool Failed(int status)
{
    return status != 0;
}

// A new empty file beside path, named after it, unique; empty string with a message on failure.
std::string MakeTemporary(const std::string& path, const char* what, std::string& error)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06lx", (GetTickCount() * 2654435761ul + attempt * 7919ul +
                                                       GetCurrentProcessId()) & 0xfffffful);
        const std::string name = dir + "/." + base + "." + what + "." + std::to_string(GetCurrentProcessId()) + "." + suffix;
        HANDLE file = CreateFileW(platform::WideText(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return name;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    error = "cannot write beside " + path + ": " + std::strerror(EACCES);
    return "";
}

void RemoveIfSet(std::string& name)
{
    if (!name.empty()) DeleteFileW(platform::WideText(name).c_str());
    name.clear();
}

// Temporaries that a capture to the same destination left when it was ended by force: ours by
// their name, and by the process named in them being gone.
void RemoveLeftTemporaries(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(platform::WideText(dir + "/." + base + ".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = platform::Utf8Text(found.cFileName);
        const pid_t owner = OwnerOfTemporary(name, base);
        if (owner <= 0 || DWORD(owner) == GetCurrentProcessId()) continue;
        if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(owner))) {
            CloseHandle(process);
            continue;
        }
        const std::string file = dir + "/" + name;
        if (DeleteFileW(platform::WideText(file).c_str()))
            Report("removed %s, left by an earlier capture (process %ld) that was killed", file.c_str(), long(owner));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The encoder's messages: a temporary file that goes when closed, read back when it fails.
int OpenLog()
{
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"ffm", 0, name)) return -1;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    return _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
}

// Neither end is inherited but the one Spawn hands to the encoder.
bool MakePipe(int fds[2])
{
    HANDLE reading = nullptr, writing = nullptr;
    if (!CreatePipe(&reading, &writing, nullptr, 1 << 20)) return false;
    fds[0] = _open_osfhandle(intptr_t(reading), _O_RDONLY | _O_BINARY);
    fds[1] = _open_osfhandle(intptr_t(writing), _O_WRONLY | _O_BINARY);
    return fds[0] >= 0 && fds[1] >= 0;
}

std::string ReadLog(int fd)
{
    std::string log;
    char chunk[4096];
    int n;
    _lseeki64(fd, 0, SEEK_SET);
    while ((n = _read(fd, chunk, sizeof chunk)) > 0) log.append(chunk, size_t(n));
    return log;
}

void EmptyLog(int fd)
{
    _chsize_s(fd, 0);
    _lseeki64(fd, 0, SEEK_SET);
}

int OpenToWrite(const std::string& name)
{
    return _wopen(platform::WideText(name).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
}

bool PutInPlace(const std::string& from, const std::string& to)
{
    return MoveFileExW(platform::WideText(from).c_str(), platform::WideText(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool HasBytes(const std::string& name)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExW(platform::WideText(name).c_str(), GetFileExInfoStandard, &data) &&
           (data.nFileSizeHigh || data.nFileSizeLow);
}

std::string KeepUnder(const std::string& from, const std::string& to)
{
    // Moving never overwrites without being told to.
    return MoveFileW(platform::WideText(from).c_str(), platform::WideText(to).c_str()) ? to : from;
}

#else

bool NamesPath(const std::string& program)
{
    return program.find('/') != std::string::npos;
}

// The folders of the PATH; a file there is the program when it is an executable file.
const char pathListSeparator = ':';
const char folderSeparator = '/';
std::string PathVariable()
{
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

std::string ProgramFileName(const std::string& name)
{
    return name;
}

bool IsProgramFile(const std::string& file)
{
    struct stat st;
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

// Why the program could not be started, in words a user can act on.
std::string StartFailure(const std::string& program, int error)
{
    if (error == ENOENT) return "there is no such file";
    if (error == EACCES && IsFolder(program)) return "it is a folder";
    if (error == EACCES && access(program.c_str(), F_OK) == 0 && access(program.c_str(), X_OK) != 0)
        return "it is not executable (" + std::string(std::strerror(error)) + ")";
    if (error == ENOEXEC) return "it is not a program this system can run (" + std::string(std::strerror(error)) + ")";
    return std::strerror(error);
}

// Starts the encoder program with the given arguments (no shell: paths are passed as they are),
// its standard input from stdinFd (or /dev/null), its messages to logFd. It gets a process group
// of its own, so a Ctrl+C at the terminal reaches only us and we decide how the file ends; the
// signals we handle or ignore are set back to their defaults for it. -1 with the reason on failure.
pid_t SpawnFfmpeg(const std::string& program, std::vector<std::string> args, int stdinFd, int logFd, std::string& why)
{
    args.insert(args.begin(), {program, "-nostdin", "-hide_banner", "-loglevel", "error", "-y"});
    if (stdinFd >= 0) args.erase(args.begin() + 1);  // the frames come on standard input
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (logFd >= 0) posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error == 0) return pid;
    why = StartFailure(program, error);
    return -1;
}

// The wait status of a child, waited for through interruptions; its processor time is added
// to cpuSeconds when given.
int Wait(pid_t pid, double* cpuSeconds = nullptr)
{
    int status = 0;
    struct rusage usage = {};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    if (cpuSeconds)
        *cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return status;
}

std::string DescribeStatus(int status)
{
    if (status == -1) return "ended unseen";
    if (WIFEXITED(status)) return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const char* abbreviation = sigabbrev_np(WTERMSIG(status));
        return abbreviation ? std::string("was killed by SIG") + abbreviation + " (" + strsignal(WTERMSIG(status)) + ")"
                            : "was killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "ended abnormally";
}

bool Failed(int status)
{
    return status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// A new empty file beside path, named after it and this process, unique
// (.NAME.KIND.PID.XXXXXX); empty string with a message on failure.
std::string MakeTemporary(const std::string& path, const char* what, std::string& error)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name = dir + "/." + base + "." + what + "." + std::to_string(getpid()) + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write beside " + path + ": " + std::strerror(errno);
        return "";
    }
    close(fd);
    return buffer.data();
}

// Temporaries that a capture to the same destination left when it was killed (SIGKILL, a power
// cut): ours by their name, by their owner being us, and by the process named in them being
// gone. Anything else, a live capture's files included, stays.
void RemoveLeftTemporaries(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* folder = opendir(dir.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        const pid_t owner = OwnerOfTemporary(name, base);
        if (owner <= 0 || owner == getpid()) continue;
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string file = dir + "/" + name;
        struct stat st;
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) continue;
        if (unlink(file.c_str()) == 0) Report("removed %s, left by an earlier capture (process %ld) that was killed",
                                              file.c_str(), long(owner));
    }
    closedir(folder);
}

void RemoveIfSet(std::string& name)
{
    if (!name.empty()) unlink(name.c_str());
    name.clear();
}

// The encoder's messages: a file in memory, read back when it fails.
int OpenLog()
{
    return memfd_create("ffmpeg-messages", MFD_CLOEXEC);
}

// Close-on-exec, so the encoder does not hold its own input open.
bool MakePipe(int fds[2])
{
    return pipe2(fds, O_CLOEXEC) == 0;
}

std::string ReadLog(int fd)
{
    std::string log;
    char chunk[4096];
    ssize_t n;
    off_t at = 0;
    while ((n = pread(fd, chunk, sizeof chunk, at)) > 0) {
        log.append(chunk, size_t(n));
        at += n;
    }
    return log;
}

void EmptyLog(int fd)
{
    ftruncate(fd, 0);
}

int OpenToWrite(const std::string& name)
{
    return open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
}

// The finished file takes the destination's name (replacing what was there).
bool PutInPlace(const std::string& from, const std::string& to)
{
    // mkstemp made the file private; the video gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(from.c_str(), 0666 & ~mask);
    return rename(from.c_str(), to.c_str()) == 0;
}

bool HasBytes(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0 && st.st_size > 0;
}

// Gives the file the free name `to` (never overwriting), else leaves it where it is; returns
// where it is, readable by anyone.
std::string KeepUnder(const std::string& from, const std::string& to)
{
    std::string kept = from;
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        kept = to;
    }
    chmod(kept.c_str(), 0644);
    return kept;
}

#endif

// The program to start: a path as given, or a name found in a folder of the PATH (never the
// current folder, which an empty entry would stand for); false with the reason.
bool FindProgram(const std::string& name, std::string& program, std::string& why)
{
    if (NamesPath(name)) {
        program = name;
        return true;
    }
    const std::string file = ProgramFileName(name);
    const std::string folders = PathVariable();
    for (size_t start = 0; start < folders.size();) {
        size_t end = folders.find(pathListSeparator, start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;
        const std::string candidate = folder + (folder.back() == folderSeparator ? "" : std::string(1, folderSeparator)) + file;
        if (IsProgramFile(candidate)) {
            program = candidate;
            return true;
        }
    }
    why = "there is no " + file + " on the PATH";
    return false;
}

}  // namespace

VideoWriter::~VideoWriter()
{
    Abandon(false);
}

bool VideoWriter::NamesProgramPath(const std::string& program)
{
    return NamesPath(program);
}

bool VideoWriter::KnowsContainer(const std::string& p, std::string& error)
{
    if (ContainerFor(p)) return true;
    error = "cannot tell the video format of " + p + ": name it " + VideoContainerList();
    return false;
}

bool VideoWriter::Open(const std::string& p, const VideoSettings& s, std::string& error)
{
    path = p;
    settings = s;
    if (!KnowsContainer(path, error)) return false;
    const EncoderPreset* preset = FindEncoderPreset(settings.preset);
    if (!preset) {
        error = "no encoder preset called " + settings.preset;
        return false;
    }
    if (IsFolder(path)) {
        error = "cannot write the video " + path + ": it is a folder";
        return false;
    }
    RemoveLeftTemporaries(path);
    // The temporaries are made first, so a folder that cannot be written fails before the show.
    tempVideo = MakeTemporary(path, "video", error);
    if (tempVideo.empty()) return false;
    tempAudio = MakeTemporary(path, "music", error);
    if (tempAudio.empty()) return false;
    tempFinal = MakeTemporary(path, "part", error);
    if (tempFinal.empty()) return false;

    // The encoder is found before anything is made for it.
    const std::string wanted = settings.ffmpeg.empty() ? FFMPEG_PROGRAM : settings.ffmpeg;
    std::string why;
    if (!FindProgram(wanted, program, why)) {
        error = "cannot start ffmpeg: " + why +
                (settings.ffmpeg.empty() ? "; install ffmpeg, or give the program with --ffmpeg PATH" : "");
        return false;
    }
    logFd = OpenLog();
    int fds[2];
    if (logFd < 0 || !MakePipe(fds)) {
        error = "cannot start ffmpeg (" + program + "): " + std::strerror(errno);
        return false;
    }
    const VideoContainer& container = *ContainerFor(path);
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    // Frames come bottom row first, as OpenGL reads them; the encoder turns them upright. The
    // alpha byte is ignored.
    std::vector<std::string> args = {"-f", "rawvideo", "-pix_fmt", "rgb0", "-s", size, "-r",
                                     std::to_string(settings.fps), "-i", "-", "-vf",
                                     "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p"};
    if (std::strcmp(container.videoCodec, "libvpx-vp9") == 0) {
        // With a ceiling, VP9's constrained quality: the CRF, and at most that bit rate.
        const std::string ceiling = settings.maxRate.empty() ? "0" : settings.maxRate;
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", std::to_string(settings.crf), "-b:v", ceiling,
                                 "-deadline", "good", "-cpu-used", std::to_string(preset->vp9Speed), "-row-mt", "1"});
    } else {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", settings.preset, "-crf", std::to_string(settings.crf)});
    }
    // A ceiling on top of the quality: the CRF decides, except where it would spend more. The
    // buffer is two seconds' worth, so short peaks may pass.
    if (!settings.maxRate.empty() && std::strcmp(container.videoCodec, "libx264") == 0) {
        const char unit = settings.maxRate.back();
        const std::string digits =
            std::isdigit(static_cast<unsigned char>(unit)) ? settings.maxRate : settings.maxRate.substr(0, settings.maxRate.size() - 1);
        const std::string buffer = std::to_string(2 * std::stol(digits)) +
                                   (std::isdigit(static_cast<unsigned char>(unit)) ? "" : std::string(1, unit));
        args.insert(args.end(), {"-maxrate", settings.maxRate, "-bufsize", buffer});
    }
    args.insert(args.end(), {"-f", "matroska", tempVideo});
    encoder = SpawnFfmpeg(program, args, fds[0], logFd, why);
    close(fds[0]);
    if (encoder < 0) {
        close(fds[1]);
        error = "cannot start ffmpeg (" + program + "): " + why;
        return false;
    }
    pipeFd = fds[1];
    const size_t frameBytes = size_t(settings.width) * settings.factor * settings.height * settings.factor * 4;
    for (auto& b : buffers) b.resize(frameBytes);
    if (settings.factor > 1) averaged.resize(size_t(settings.width) * settings.height * 4);
    writer = std::thread(&VideoWriter::WriterLoop, this);
    return true;
}

uint8_t* VideoWriter::FrameBuffer()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return !busy[filling]; });
    return buffers[filling].data();
}

bool VideoWriter::SubmitFrame(std::string& error)
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return pending < 0 || failed; });
    if (failed) {
        // ffmpeg has gone or is going: wait for it, and say what it said.
        lock.unlock();
        error = failure;
        StopWriter(error);
        return false;
    }
    busy[filling] = true;
    pending = filling;
    filling ^= 1;
    ++frames;
    changed.notify_all();
    return true;
}

void VideoWriter::WriterLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return pending >= 0 || stopping; });
        if (pending < 0) return;
        const int index = pending;
        pending = -1;
        const bool skip = failed;
        lock.unlock();
        bool ok = true;
        int writeError = 0;
        if (!skip) {
            const uint8_t* data = buffers[index].data();
            auto start = std::chrono::steady_clock::now();
            if (settings.factor > 1) {
                AverageDown(data, settings.width, settings.height, settings.factor, averaged.data());
                data = averaged.data();
                spent.averaging += SecondsSince(start);
                start = std::chrono::steady_clock::now();
            }
            ok = WriteAll(pipeFd, data, size_t(settings.width) * settings.height * 4);
            writeError = errno;
            spent.piping += SecondsSince(start);
        }
        lock.lock();
        if (!ok && !failed) {
            failed = true;
            failure = std::string("ffmpeg stopped taking frames (") + std::strerror(writeError) + ")";
        }
        busy[index] = false;
        changed.notify_all();
    }
}

bool VideoWriter::StopWriter(std::string& error)
{
    if (writer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        writer.join();
    }
    if (pipeFd >= 0) close(pipeFd);
    pipeFd = -1;
    if (encoder <= 0) return true;
    const int status = Wait(encoder, &spent.encoderCpu);
    encoder = -1;
    if (!failed && !Failed(status)) return true;
    error = EncoderFailure(failed ? failure : "ffmpeg could not encode the frames", status);
    return false;
}

std::string VideoWriter::EncoderFailure(const std::string& what, int status)
{
    std::string text = what + "; ffmpeg " + DescribeStatus(status);
    std::string log = logFd >= 0 ? ReadLog(logFd) : std::string();
    // Its last few lines say why.
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
    size_t start = log.size();
    for (int lines = 0; lines < 6 && start != std::string::npos && start > 0; ++lines)
        start = log.rfind('\n', start - 1);
    if (!log.empty()) {
        text += ", saying:";
        std::string tail = log.substr(start == std::string::npos ? 0 : start + 1);
        size_t from = 0;
        while (from <= tail.size()) {
            size_t end = tail.find('\n', from);
            const std::string line = tail.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (!line.empty()) text += "\n  ffmpeg: " + line;
            if (end == std::string::npos) break;
            from = end + 1;
        }
    }
    if (logFd >= 0) EmptyLog(logFd);
    return text;
}

bool VideoWriter::Finish(double startSeconds, std::string& error)
{
    if (!StopWriter(error)) return false;
    if (frames == 0) {
        error = "no frame was drawn, so there is no video";
        return false;
    }

    // The music of exactly the frames' span, rendered offline with its volume changes.
    const size_t samples = size_t(std::llround(double(frames) * soundMixRate / settings.fps));
    std::vector<float> mix(samples * 2);
    SoundLibraryRenderMix(startSeconds, samples, mix.data());
    int audio = OpenToWrite(tempAudio);
    bool written = audio >= 0 && WriteAll(audio, reinterpret_cast<const uint8_t*>(mix.data()), mix.size() * sizeof(float));
    const int writeError = errno;
    if (audio >= 0 && close(audio) != 0) written = false;
    if (!written) {
        error = "cannot write the music beside " + path + ": " + std::strerror(writeError);
        return false;
    }

    const VideoContainer& container = *ContainerFor(path);
    std::vector<std::string> args = {"-i", tempVideo, "-f", "f32le", "-ar", std::to_string(soundMixRate), "-ac", "2",
                                     "-i", tempAudio, "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                                     "-c:a", container.audioCodec, "-b:a", settings.audioBitrate};
    if (std::strcmp(container.format, "mp4") == 0 || std::strcmp(container.format, "mov") == 0)
        args.insert(args.end(), {"-movflags", "+faststart"});
    // AVI carries H.264 in its stream form, not in the boxes Matroska keeps it in.
    if (std::strcmp(container.format, "avi") == 0) args.insert(args.end(), {"-bsf:v", "h264_mp4toannexb"});
    args.insert(args.end(), {"-f", container.format, tempFinal});
    std::string why;
    const pid_t mux = SpawnFfmpeg(program, args, -1, logFd, why);
    if (mux < 0) {
        error = "cannot start ffmpeg (" + program + "): " + why;
        return false;
    }
    const int status = Wait(mux, &spent.encoderCpu);
    if (Failed(status)) {
        error = EncoderFailure("ffmpeg could not put the video and the music into " + path, status);
        return false;
    }
    if (!PutInPlace(tempFinal, path)) {
        error = "cannot put the video in place at " + path + ": " + std::strerror(errno);
        return false;
    }
    tempFinal.clear();
    RemoveIfSet(tempVideo);
    RemoveIfSet(tempAudio);
    return true;
}

std::string VideoWriter::Abandon(bool keepPartial)
{
    std::string ignored;
    StopWriter(ignored);
    std::string said;
    if (keepPartial && !tempVideo.empty() && HasBytes(tempVideo)) {
        // Under a plain name beside the destination when that name is free, else where it is.
        tempVideo = KeepUnder(tempVideo, path + ".partial.mkv");
        said = "the frames written so far (no music) are kept in " + tempVideo;
        tempVideo.clear();
    } else if (!tempVideo.empty()) {
        said = keepPartial ? "no frame reached the video file, so nothing was kept"
                           : "the unfinished video was removed (--keep-partial keeps it)";
    }
    RemoveIfSet(tempVideo);
    RemoveIfSet(tempAudio);
    RemoveIfSet(tempFinal);
    if (logFd >= 0) close(logFd);
    logFd = -1;
    return said;
}
