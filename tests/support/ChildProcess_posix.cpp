// ChildProcess on POSIX: the test forks, and the part runs in the copy. See ChildProcess.h.
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Set only in the forked child, to the report pipe's write end; -1 in the parent.
int reportFd = -1;

std::string ReadAll(int fd)
{
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) out.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) break;
    }
    return out;
}

}  // namespace

// If pipe or fork fails, the outcome keeps exit code -1 and empty text.
ChildOutcome RunInChild(const std::function<void()>& part)
{
    ChildOutcome result;
    int reportPipe[2], errorPipe[2];
    if (pipe(reportPipe) != 0 || pipe(errorPipe) != 0) return result;
    // Flushed before fork, so buffered stdio output is not written twice, once by each process.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        close(reportPipe[0]);
        close(errorPipe[0]);
        // What the part prints to standard error arrives in the parent as the outcome's errors.
        dup2(errorPipe[1], 2);
        reportFd = reportPipe[1];
        part();
        std::fflush(nullptr);
        _exit(0);
    }
    close(reportPipe[1]);
    close(errorPipe[1]);
    // Standard error is small; read the report fully, then what remains of the errors.
    int flags = fcntl(errorPipe[0], F_GETFL);
    // Nonblocking while the report is read, so the error pipe is drained between reads and a
    // chatty child cannot stall on a full pipe.
    fcntl(errorPipe[0], F_SETFL, flags | O_NONBLOCK);
    std::string errors;
    char buf[65536];
    for (;;) {
        ssize_t n = read(reportPipe[0], buf, sizeof buf);
        if (n > 0) result.report.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) break;
        ssize_t e;
        while ((e = read(errorPipe[0], buf, sizeof buf)) > 0) errors.append(buf, size_t(e));
    }
    fcntl(errorPipe[0], F_SETFL, flags);
    errors += ReadAll(errorPipe[0]);
    close(reportPipe[0]);
    close(errorPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal death maps to 128 plus its number, e.g. signal 15 gives 143.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.errors = errors;
    return result;
}

void WriteChildReport(const std::string& text)
{
    if (reportFd >= 0 && write(reportFd, text.data(), text.size()) < 0) _exit(91);
}
