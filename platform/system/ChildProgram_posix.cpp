// ChildProgram on POSIX: posix_spawn, wait4. See ChildProgram.h.
#include "ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ChildProgramSystem.h"
#include "FileSystem.h"

// The child receives this same environment, passed to posix_spawn below.
extern char** environ;

const char pathListSeparator = ':';
const char folderSeparator = '/';

std::string PathVariable()
{
    const char* path = std::getenv("PATH");
    // With PATH unset, these system folders are searched instead.
    return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

std::string ProgramFileName(const std::string& name)
{
    return name;
}

bool IsProgramFile(const std::string& file)
{
    // Requires a regular file as well as execute permission, because access(X_OK) also succeeds on
    // a searchable folder.
    struct stat st;
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0;
}

bool NamesProgramPath(const std::string& name)
{
    // Any slash makes it a path, even a relative one such as bin/tool.
    return name.find('/') != std::string::npos;
}

namespace {

// Why the program could not be started, in words a user can act on.
std::string StartFailure(const std::string& program, int error)
{
    // An EACCES error is split into the two common cases, a folder or a file without execute
    // permission. Any other error falls back to the system's words.
    if (error == ENOENT) return "there is no such file";
    if (error == EACCES && IsFolder(program)) return "it is a folder";
    if (error == EACCES && access(program.c_str(), F_OK) == 0 && access(program.c_str(), X_OK) != 0)
        return "it is not executable (" + std::string(std::strerror(error)) + ")";
    if (error == ENOEXEC) return "it is not a program this system can run (" + std::string(std::strerror(error)) + ")";
    return std::strerror(error);
}

void HandOver(posix_spawn_file_actions_t& actions, int fd, int stream, int nullMode)
{
    // The copy dup2 makes does not carry close-on-exec, so the handed descriptor survives the exec
    // even when it came from MakeChildPipe. A negative fd gets /dev/null instead.
    if (fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, fd, stream);
    else
        posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", nullMode, 0);
}

}  // namespace

bool StartChild(const ChildStart& start, ChildProgram& child, std::string& why)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    HandOver(actions, start.input, 0, O_RDONLY);
    HandOver(actions, start.output, 1, O_WRONLY);
    HandOver(actions, start.errors, 2, O_WRONLY);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The signals we catch or ignore are the child's own business again.
    sigset_t defaults, none;
    sigemptyset(&defaults);
    // These four signals return to their default actions in the child, and the empty mask below
    // leaves it with no blocked signals.
    for (int number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, number);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (start.ownGroup) {
        // Group 0 makes the child's own process id its group id.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);
    // argv[0] is the program path itself. The pointers stay valid only as long as start, which
    // outlives the spawn.
    std::vector<char*> argv{const_cast<char*>(start.program.c_str())};
    for (const std::string& a : start.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // This is posix_spawn, not posix_spawnp, so no search is done: program must already be a path,
    // as FindProgram gives. Failure comes back as the result, not in errno.
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        why = StartFailure(start.program, error);
        return false;
    }
    child.id = pid;
    return true;
}

int WaitChild(ChildProgram& child, double* cpuSeconds)
{
    int status = 0;
    struct rusage usage = {};
    // Waits for this child only, retrying when a caught signal interrupts the wait. wait4 also
    // fills in the child's resource usage.
    while (wait4(pid_t(child.id), &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    // Resetting the id means a later wait cannot reach another process that reuses the number.
    child.id = -1;
    if (cpuSeconds)
        *cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return status;
}

std::string DescribeChildStatus(int status)
{
    if (status == -1) return "ended unseen";
    if (WIFEXITED(status)) return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        // sigabbrev_np may give null for a number it does not know, which falls back to the bare
        // number.
        const char* abbreviation = sigabbrev_np(WTERMSIG(status));
        return abbreviation ? std::string("was killed by SIG") + abbreviation + " (" + strsignal(WTERMSIG(status)) + ")"
                            : "was killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "ended abnormally";
}

bool ChildFailed(int status)
{
    return status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

int ChildExitCode(int status)
{
    if (status == -1) return -1;
    // Follows the shell's convention: SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool MakeChildPipe(int fds[2])
{
    // Close-on-exec: a child gets only the end handed to it.
    return pipe2(fds, O_CLOEXEC) == 0;
}
