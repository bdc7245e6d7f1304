// Starting other programs: Windows' quoting of arguments (plain text work, checked on every
// system), the search of the PATH, the reasons a start fails, and a real child that receives
// awkward arguments exactly and hands back its output and exit code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildProgram.h"
#include "Environment.h"
#include "FileSystem.h"
#include "TestFolders.h"

namespace {

TEST(ChildProgramTest, QuotedArgumentSplitsBackAsTheCRuntimeReadsIt)
{
    // Backslashes mean something only before a quote: there (and before the closing quote)
    // each one is doubled, and the quote itself gets one of its own.
    const struct {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"with space", R"("with space")"},
        {"two  spaces\tand a tab", "\"two  spaces\tand a tab\""},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(")", R"("\"")"},
        {R"(C:\Program Files\ffmpeg\ffmpeg.exe)", R"("C:\Program Files\ffmpeg\ffmpeg.exe")"},
        {R"(a\"b)", R"("a\\\"b")"},
        {R"(a\\"b)", R"("a\\\\\"b")"},
        {R"(folder\)", R"("folder\\")"},
        {R"(folder\\)", R"("folder\\\\")"},
        {R"(\\server\share)", R"("\\server\share")"},
        {"vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2", "\"vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2\""},
        {"h\xC3\xA9llo", "\"h\xC3\xA9llo\""},  // UTF-8 bytes are never a quote or a backslash
    };
    for (const auto& c : cases) EXPECT_EQ(QuotedArgument(c.argument), c.quoted) << "argument [" << c.argument << "]";
    EXPECT_EQ(CommandLine({"ffmpeg", "-i", "", R"(x y\)"}), R"("ffmpeg" "-i" "" "x y\\")");
}

TEST(ChildProgramTest, AProgramThatIsNotThereSaysWhy)
{
    std::string program, why;
    EXPECT_FALSE(FindProgram("tarnis-no-such-program", program, why));
    EXPECT_NE(why.find("tarnis-no-such-program"), std::string::npos) << why;
    EXPECT_NE(why.find("on the PATH"), std::string::npos) << why;

    TemporaryFolder folder("child-program-");
    ASSERT_FALSE(folder.path.empty());
    EXPECT_TRUE(FindProgram(folder.path + "/ffmpeg", program, why)) << "a path is taken as it stands";
    EXPECT_EQ(program, folder.path + "/ffmpeg");

    const struct {
        std::string program;
        const char* reason;
    } failures[] = {
        {folder.path + "/missing", "there is no such file"},
        {folder.path, "it is a folder"},
    };
    for (const auto& f : failures) {
        ChildStart start;
        start.program = f.program;
        ChildProgram child;
        why.clear();
        EXPECT_FALSE(StartChild(start, child, why)) << f.program;
        EXPECT_EQ(why, f.reason) << f.program;
    }
}

// The awkward arguments a child must receive as they were.
const std::vector<std::string> awkward = {
    "", "plain", "with space", "say \"hi\"", "\"", "a\\\"b", "a\\\\\"b", "folder\\", "folder\\\\",
    "C:\\Program Files\\x", "two  spaces\tand a tab", "--not-a-flag=x y",
};
constexpr const char* echoVariable = "TARNIS_TEST_ECHO_ARGUMENTS";

std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) hex += {digits[c >> 4], digits[c & 15]};
    return hex;
}

TEST(ChildProgramTest, AChildGetsItsArgumentsAsTheyWereAndGivesBackItsOutputAndExitCode)
{
    // The child's part: this test again, in the test program started by the part below.
    if (std::getenv(echoVariable)) {
        const std::vector<std::string> arguments = testing::internal::GetArgvs();
        // After the program's name and the filter that chose this test.
        for (size_t i = 2; i < arguments.size(); ++i) std::printf("argument %s\n", Hex(arguments[i]).c_str());
        std::fflush(stdout);
        std::_Exit(7);
    }
    const std::string self = ExecutablePath();
    ASSERT_FALSE(self.empty());
    int fds[2];
    ASSERT_TRUE(MakeChildPipe(fds));
    ChildStart start;
    start.program = self;
    start.arguments = {"--gtest_filter=ChildProgramTest.AChildGetsItsArgumentsAsTheyWereAndGivesBackItsOutputAndExitCode"};
    start.arguments.insert(start.arguments.end(), awkward.begin(), awkward.end());
    start.output = fds[1];
    SetEnvironment(echoVariable, "1");
    ChildProgram child;
    std::string why;
    const bool started = StartChild(start, child, why);
    SetEnvironment(echoVariable, nullptr);
    close(fds[1]);
    std::string output;
    char chunk[4096];
    for (int n; started && (n = int(read(fds[0], chunk, sizeof chunk))) > 0;) output.append(chunk, size_t(n));
    close(fds[0]);
    ASSERT_TRUE(started) << why;
    const int status = WaitChild(child);
    EXPECT_EQ(ChildExitCode(status), 7) << DescribeChildStatus(status);
    EXPECT_TRUE(ChildFailed(status));
    EXPECT_EQ(DescribeChildStatus(status), "ended with exit code 7");

    std::string expected;
    for (const std::string& a : awkward) expected += "argument " + Hex(a) + "\n";
    std::string received;
    for (size_t at = output.find("argument "); at != std::string::npos; at = output.find("argument ", at + 1)) {
        // Up to the line's end, which a Windows program's standard output writes as CR LF.
        const size_t end = output.find_first_of("\r\n", at);
        received += output.substr(at, end - at) + "\n";
    }
    EXPECT_EQ(received, expected) << output;
}

}  // namespace
