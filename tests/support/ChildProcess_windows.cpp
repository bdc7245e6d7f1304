// ChildProcess on Windows: no fork; the test program is started again for the one test, and the
// part runs at the same call there. See ChildProcess.h.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProgram.h"
#include "Environment.h"
#include "FileSystem.h"
#include "Utf16Text_windows.h"

namespace {

// In the second run: which call of RunInChild runs its part (counted from 1), and the file its
// report goes to.
constexpr const char* childCallVariable = "TARNIS_TEST_CHILD_CALL";
constexpr const char* childReportVariable = "TARNIS_TEST_CHILD_REPORT";
FILE* reportFile = nullptr;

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
    static unsigned serial = 0;
    return testing::TempDir() + "tarnis-child-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(serial++) + "." + kind;
}

ChildOutcome RunAsChild(int wantedCall, int call, const std::function<void()>& part)
{
    // The test ends without coming back to this call: the parent hears why from the exit code.
    static bool watching = false;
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
    reportFile = report ? OpenFile(report, "w") : nullptr;
    if (!reportFile) std::_Exit(96);
    part();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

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
    const int call = ++calls;
    if (const char* wanted = std::getenv(childCallVariable)) return RunAsChild(std::atoi(wanted), call, part);

    ChildOutcome outcome;
    if (!test) {
        outcome.errors = "RunInChild: called outside a test";
        return outcome;
    }
    const std::string program = ExecutablePath();
    if (program.empty()) {
        outcome.errors = "RunInChild: the test program's own path is not known";
        return outcome;
    }
    const std::string reportPath = TemporaryFileName("report"), errorPath = TemporaryFileName("errors");
    FILE* errors = OpenFile(errorPath, "w");
    if (!errors) {
        outcome.errors = "RunInChild: cannot make " + errorPath;
        return outcome;
    }
    // GoogleTest's own output of the second run goes nowhere: the test reports what matters.
    ChildStart start;
    start.program = program;
    start.arguments = {"--gtest_filter=" + testName};
    start.errors = _fileno(errors);
    SetEnvironment(childCallVariable, std::to_string(call).c_str());
    SetEnvironment(childReportVariable, reportPath.c_str());
    std::fflush(nullptr);
    ChildProgram child;
    std::string why;
    const bool started = StartChild(start, child, why);
    SetEnvironment(childCallVariable, nullptr);
    SetEnvironment(childReportVariable, nullptr);
    std::fclose(errors);
    if (!started) {
        outcome.errors = "RunInChild: cannot start the test program again: " + why;
    } else {
        const int code = WaitChild(child);
        outcome.exitCode = code;
        outcome.report = ReadWhole(reportPath);
        outcome.errors = ReadWhole(errorPath);
        if (code == 97) outcome.errors += "RunInChild: the test's second run ended before this call\n";
        if (code == 96) outcome.errors += "RunInChild: the child cannot write its report " + reportPath + "\n";
    }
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

