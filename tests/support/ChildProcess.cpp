// ChildProcess — a test's part in a process of its own: forked on POSIX, the test program
// started again for the one test on Windows. See ChildProcess.h.
#include "ChildProcess.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileSystem.h"
#include "Utf16Text_windows.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

#ifdef _WIN32

namespace {

// In the second run: which call of RunInChild runs its part (counted from 1), and the file its
// report goes to.
constexpr const char* childCallVariable = "TARNIS_TEST_CHILD_CALL";
constexpr const char* childReportVariable = "TARNIS_TEST_CHILD_REPORT";
// Set only in the second run, at the call whose part runs. While it is null, WriteChildReport
// writes nothing, so the parent run and the skipped calls report nothing.
FILE* reportFile = nullptr;

// A file that cannot be opened reads as an empty string. A child that never wrote its report
// therefore gives an empty report, not an error.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file of ours in the temporary folder that the child can write to.
std::string TemporaryFileName(const char* kind)
{
    // The serial keeps one process's files apart, e.g. ...-0.report and then ...-1.errors. The
    // process id keeps test programs running side by side apart.
    static unsigned serial = 0;
    return testing::TempDir() + "tarnis-child-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(serial++) + "." + kind;
}

// Only the second run gets here. Calls before the wanted one return at once with exit code 0 and
// nothing else. The wanted call never returns, because it ends the process.
ChildOutcome RunAsChild(int wantedCall, int call, const std::function<void()>& part)
{
    // The test ends without coming back to this call: the parent hears why from the exit code.
    static bool watching = false;
    // This is registered once per process. If the test returns or fails before it reaches the
    // wanted call, the normal exit runs this handler and turns the code into 97.
    if (!watching) {
        watching = true;
        std::atexit([] { std::_Exit(97); });
    }
    if (call != wantedCall) {
        ChildOutcome skipped;
        skipped.exitCode = 0;
        return skipped;
    }
    const char* report = std::getenv(childReportVariable);
    // Without a report file the part does not run, and exit code 96 tells the parent why.
    reportFile = report ? OpenFile(report, "w") : nullptr;
    if (!reportFile) std::_Exit(96);
    part();
    // _Exit skips the atexit handler, so 0 is not replaced by 97, and it does not flush streams,
    // hence the flush here.
    std::fflush(nullptr);
    std::_Exit(0);
}

std::wstring Quoted(const std::wstring& argument)
{
    return L"\"" + argument + L"\"";
}

}  // namespace

// In the first run this starts the program again and waits for it. When the call variable is set,
// this is the second run and the call goes to RunAsChild.
ChildOutcome RunInChild(const std::function<void()>& part)
{
    // Calls are counted within a test, the same in both runs.
    static std::string countedTest;
    static int calls = 0;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string testName =
        test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
    if (testName != countedTest) {
        countedTest = testName;
        calls = 0;
    }
    // Example: the third RunInChild call of a test gets call 3 in both runs, so the second run
    // runs only the third part.
    const int call = ++calls;
    if (const char* wanted = std::getenv(childCallVariable)) return RunAsChild(std::atoi(wanted), call, part);

    ChildOutcome outcome;
    if (!test) {
        outcome.errors = "RunInChild: called outside a test";
        return outcome;
    }
    wchar_t program[32768];
    const DWORD length = GetModuleFileNameW(nullptr, program, DWORD(std::size(program)));
    // GetModuleFileNameW returns the buffer size when it had to cut the path short, so that length
    // counts as unknown too.
    if (length == 0 || length >= std::size(program)) {
        outcome.errors = "RunInChild: the test program's own path is not known";
        return outcome;
    }
    const std::string reportPath = TemporaryFileName("report"), errorPath = TemporaryFileName("errors");
    // Inheritable handles, so that the child, started with handle inheritance on, can use them as
    // its standard handles.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE errors = CreateFileW(platform::WideText(errorPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    // NUL is the null device: the child's standard input reads nothing, and its standard output is
    // thrown away.
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
    if (errors == INVALID_HANDLE_VALUE || nothing == INVALID_HANDLE_VALUE) {
        if (errors != INVALID_HANDLE_VALUE) CloseHandle(errors);
        if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
        outcome.errors = "RunInChild: cannot make " + errorPath;
        return outcome;
    }
    // GoogleTest's own output of the second run goes nowhere: the test reports what matters.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = nothing;
    startup.hStdError = errors;
    std::wstring commandLine =
        Quoted(program) + L" " + Quoted(L"--gtest_filter=" + platform::WideText(testName));
    // CreateProcessW passes this process's environment on to the child, because no environment of
    // its own is given. The variables are removed again right after, or the parent's next call
    // would take itself for the second run.
    SetEnvironmentVariableW(platform::WideText(childCallVariable).c_str(), std::to_wstring(call).c_str());
    SetEnvironmentVariableW(platform::WideText(childReportVariable).c_str(), platform::WideText(reportPath).c_str());
    std::fflush(nullptr);
    PROCESS_INFORMATION child = {};
    const BOOL started = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &child);
    SetEnvironmentVariableW(platform::WideText(childCallVariable).c_str(), nullptr);
    SetEnvironmentVariableW(platform::WideText(childReportVariable).c_str(), nullptr);
    // The child has its own inherited copies, so the parent closes these.
    CloseHandle(errors);
    CloseHandle(nothing);
    if (!started) {
        outcome.errors = "RunInChild: cannot start the test program again (error " +
                         std::to_string(GetLastError()) + ")";
    } else {
        // There is no time limit: a part that hangs hangs the test.
        WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(child.hProcess, &code);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
        outcome.exitCode = int(code);
        outcome.report = ReadWhole(reportPath);
        outcome.errors = ReadWhole(errorPath);
        if (code == 97) outcome.errors += "RunInChild: the test's second run ended before this call\n";
        if (code == 96) outcome.errors += "RunInChild: the child cannot write its report " + reportPath + "\n";
    }
    // Failures to remove the files are ignored, since a leftover temporary file does not change
    // the outcome.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::u8path(reportPath), ignored);
    std::filesystem::remove(std::filesystem::u8path(errorPath), ignored);
    return outcome;
}

void WriteChildReport(const std::string& text)
{
    if (!reportFile) return;
    if (std::fwrite(text.data(), 1, text.size(), reportFile) != text.size() || std::fflush(reportFile) != 0)
        std::_Exit(91);
}

#else

namespace {

// The write end of the report pipe, set only in the forked child. In the parent it stays -1, and
// WriteChildReport does nothing there.
int reportFd = -1;

// Reads to end of file and retries reads that a signal interrupted. Any other error ends the read
// with what arrived so far.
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

// If pipe or fork fails, the outcome keeps exit code -1, with an empty report and empty errors.
ChildOutcome RunInChild(const std::function<void()>& part)
{
    ChildOutcome result;
    int reportPipe[2], errorPipe[2];
    if (pipe(reportPipe) != 0 || pipe(errorPipe) != 0) return result;
    // Flushing before fork keeps buffered stdio output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        close(reportPipe[0]);
        close(errorPipe[0]);
        // The child's standard error goes into the pipe, so whatever it prints there becomes the
        // outcome's errors.
        dup2(errorPipe[1], 2);
        reportFd = reportPipe[1];
        part();
        std::fflush(nullptr);
        // _exit skips the atexit handlers and static destructors of the copied test program. The
        // flush above is what gets the part's buffered output into the pipe.
        _exit(0);
    }
    close(reportPipe[1]);
    close(errorPipe[1]);
    // Standard error is small; read the report fully, then what remains of the errors.
    int flags = fcntl(errorPipe[0], F_GETFL);
    // Nonblocking, so the error pipe can be drained after each piece of report without waiting. A
    // child that writes much to standard error then does not fill that pipe while the report read
    // waits.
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
    // Blocking again, so the rest of standard error is read up to its end of file.
    fcntl(errorPipe[0], F_SETFL, flags);
    errors += ReadAll(errorPipe[0]);
    close(reportPipe[0]);
    close(errorPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal maps to 128 plus its number, e.g. signal 15 gives 143.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.errors = errors;
    return result;
}

void WriteChildReport(const std::string& text)
{
    // A failed write ends the child with 91. In the parent, reportFd is -1 and nothing is written.
    if (reportFd >= 0 && write(reportFd, text.data(), text.size()) < 0) _exit(91);
}

#endif
