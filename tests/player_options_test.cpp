// The player's command line: what it accepts, and every absurd number refused as a usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandLine.h"

namespace {

bool Parse(std::vector<std::string> args, PlayerStart& start, PlayerRequest& request, std::string& problem)
{
    // The program name goes first, as in a real argv, so the options begin at index 1; the strings
    // in args outlive the call because args is held by value.
    std::vector<char*> argv{const_cast<char*>("tarnis")};
    for (auto& a : args) argv.push_back(a.data());
    return ParsePlayerOptions(int(argv.size()), argv.data(), start, request, problem);
}

TEST(PlayerOptions, ReadsEveryOption)
{
    PlayerStart start;
    // The request starts as Help, so the check below shows the parser sets Play itself.
    PlayerRequest request = PlayerRequest::Help;
    std::string problem;
    ASSERT_TRUE(Parse({"--fullscreen", "--scene", "07", "--loop", "--volume", "0", "--mute"}, start, request, problem))
        << problem;
    EXPECT_EQ(request, PlayerRequest::Play);
    EXPECT_TRUE(start.skipCard);
    EXPECT_TRUE(start.fullScreen);
    EXPECT_EQ(start.step, 7);
    EXPECT_TRUE(start.loop);
    EXPECT_EQ(start.volume, 0);
    EXPECT_TRUE(start.mute);
    // Reset, so the second parse is judged against fresh defaults and no flag carries over from
    // the first.
    start = PlayerStart();
    ASSERT_TRUE(Parse({"--scene", "tunnel", "--volume", "100"}, start, request, problem)) << problem;
    // A scene given by name is read as its step number.
    EXPECT_EQ(start.step, 3);
    EXPECT_EQ(start.volume, 100);
    EXPECT_FALSE(start.skipCard);
    EXPECT_TRUE(Parse({"--version"}, start, request, problem));
    EXPECT_EQ(request, PlayerRequest::Version);
}

// Every number the player reads, given something no one means: each is a usage error naming
// the option or the value, and the start options keep their defaults.
TEST(PlayerOptions, RefusesAbsurdNumbers)
{
    // Each value overflows, is signed, spaced, fractional, hex, not a number at all, or has
    // trailing text; a prefix that reads as a number must still be refused whole.
    const char* const absurd[] = {
        "99999999999999999999", "-1",  "nan", "inf", "-inf", "", "12abc", "50%", " 50", "+50", "0x10",
        "2147483648",           "4294967346", "-2147483649", "1e2", "5.5",
    };
    const char* const options[] = {"--scene", "--volume"};
    for (const char* option : options) {
        for (const char* value : absurd) {
            PlayerStart start;
            PlayerRequest request = PlayerRequest::Play;
            std::string problem;
            EXPECT_FALSE(Parse({option, value}, start, request, problem)) << option << " '" << value << "'";
            // For --scene the message must quote the value itself; for --volume it must name the
            // option.
            EXPECT_NE(problem.find(option == std::string("--scene") ? std::string(value) : option),
                      std::string::npos)
                << "'" << problem << "' should name " << option << " '" << value << "'";
            // A refused parse leaves the defaults: step 1, volume 100.
            EXPECT_EQ(start.step, 1);
            EXPECT_EQ(start.volume, 100);
        }
    }
    // Just outside the ranges, and no value at all.
    const std::vector<std::vector<std::string>> outside = {
        {"--scene", "0"}, {"--scene", "16"}, {"--volume", "101"}, {"--scene"}, {"--volume"},
    };
    for (const auto& args : outside) {
        PlayerStart start;
        PlayerRequest request = PlayerRequest::Play;
        std::string problem;
        EXPECT_FALSE(Parse(args, start, request, problem)) << args[0];
        // A scene number out of range is reported as "no scene"; a missing value or a volume out
        // of range names the option.
        EXPECT_NE(problem.find(args[0] == "--scene" && args.size() > 1 ? "no scene" : args[0]), std::string::npos)
            << problem;
    }
}

}  // namespace
