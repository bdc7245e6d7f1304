// The capture tool's command line: what it accepts and the message for each mistake.
#include <gtest/gtest.h>

#include <vector>

#include "CaptureOptions.h"

namespace {

// Builds an argv the way main receives one, with a program name first; args is taken by value, so
// the pointers into its strings stay valid until ParseCaptureOptions returns.
bool Parse(std::vector<std::string> args, CaptureOptions& o, std::string& error)
{
    std::vector<char*> argv{const_cast<char*>("tarnis-capture")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseCaptureOptions(int(argv.size()), argv.data(), o, error);
}

TEST(CaptureOptions, ReadsEveryOption)
{
    CaptureOptions o;
    std::string error;
    // "3,10-12" mixes a single frame with an inclusive range, so it must expand to {3, 10, 11,
    // 12}; the --ffmpeg path holds a space and must stay whole, since it arrives as one argv
    // element.
    ASSERT_TRUE(Parse({"--data", "d", "--size", "80x60", "--frames", "500", "--png", "p", "--shots", "3,10-12",
                       "--trace", "t.csv", "--no-sound", "-o", "v.webm", "--fps", "60", "--aspect", "keep",
                       "--ssaa", "2", "--crf", "23", "--preset", "slow", "--audio-bitrate", "256k", "--quiet",
                       "--keep-partial", "--draw-all", "--ffmpeg", "/opt/ffmpeg 6/bin/ffmpeg"},
                      o, error))
        << error;
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.width, 80);
    EXPECT_EQ(o.height, 60);
    EXPECT_EQ(o.frames, 500);
    EXPECT_EQ(o.pngDir, "p");
    EXPECT_FALSE(o.allShots);
    EXPECT_EQ(o.shots, (std::set<long>{3, 10, 11, 12}));
    EXPECT_EQ(o.traceFile, "t.csv");
    EXPECT_TRUE(o.noSound);
    EXPECT_EQ(o.videoFile, "v.webm");
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.aspect, PictureAspect::Keep);
    EXPECT_EQ(o.ssaa, 2);
    EXPECT_EQ(o.crf, 23);
    EXPECT_EQ(o.preset, "slow");
    EXPECT_EQ(o.audioBitrate, "256k");
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.keepPartial);
    EXPECT_TRUE(o.drawAll);
    EXPECT_EQ(o.ffmpeg, "/opt/ffmpeg 6/bin/ffmpeg");
}

TEST(CaptureOptions, DefaultsSuitPublishing)
{
    CaptureOptions o;
    std::string error;
    // Naming an output is the least a run needs; every other field is then checked at its default.
    ASSERT_TRUE(Parse({"-o", "show.mp4"}, o, error)) << error;
    EXPECT_EQ(o.fps, 100);
    EXPECT_EQ(o.aspect, PictureAspect::Fill);
    EXPECT_EQ(o.ssaa, 1);
    EXPECT_EQ(o.crf, 18);
    EXPECT_FALSE(o.quiet);
    EXPECT_FALSE(o.keepPartial);
    // --help and --version need no output.
    EXPECT_TRUE(Parse({"--version"}, o, error)) << error;
    // The same object from the run above is reused here, so only the version flag is checked.
    EXPECT_TRUE(o.version);
}

TEST(CaptureOptions, RejectsMistakesWithAMessageNamingThem)
{
    // Each case must fail, and its error must contain messagePart, usually the option's own
    // spelling so a user can find the mistake.
    struct Case {
        std::vector<std::string> args;
        const char* messagePart;
    } cases[] = {
        {{"--size", "80"}, "--size"},        {{"--size", "0x60"}, "--size"},
        {{"--size", "80x-1"}, "--size"},     {{"--frames", "0"}, "--frames"},
        {{"--frames", "ten"}, "--frames"},   {{"--frames"}, "needs a value"},
        {{"--png", "p", "--shots", "5-3"}, "5-3"},
        {{"--png", "p", "--shots", "1,,2"}, "--shots"},
        {{"--png", "p", "--shots", "0"}, "count from 1"},
        {{"--shots", "5"}, "--png"},        {{"--bogus"}, "--bogus"},
        {{"--frames", "10"}, "nothing to write"},
        {{"-o", "v.mp4", "--fps", "25"}, "--fps"},
        {{"-o", "v.mp4", "--aspect", "wide"}, "--aspect"},
        {{"-o", "v.mp4", "--ssaa", "5"}, "--ssaa"},
        {{"-o", "v.mp4", "--crf", "64"}, "--crf"},
        {{"-o", "v.mp4", "--preset", "-y"}, "--preset"},
        {{"-o", "v.mp4", "--audio-bitrate", "lots"}, "--audio-bitrate"},
        {{"-o", "v.mp4", "--size", "20000x10"}, "--size"},
        // Shots that the run never reaches would be written never.
        {{"--frames", "100", "--png", "p", "--shots", "50,101"},
         "--shots asks for frame 101, but this run ends at frame 100 (--frames 100)"},
        {{"--png", "p", "--shots", "14407"}, "this run ends at frame 14406 (the end of the show)"},
        {{"-o", "v.mp4", "--from", "16"}, "'16' is no scene"},
        {{"-o", "v.mp4", "--from", "70.5"}, "--from"},
        {{"-o", "v.mp4", "--to", "3:00"}, "--to"},
        {{"-o", "v.mp4", "--from", "09", "--to", "05"}, "range is empty"},
        {{"-o", "v.mp4", "--from", "09", "--frames", "100"}, "range is empty"},
        {{"--png", "p", "--from", "02", "--shots", "5"}, "asks for frame 5, but this run writes from frame 1627 (--from)"},
        {{"--png", "p", "--frames", "50", "--shots", "40-60"}, "asks for frame 60, but this run ends at frame 50 (--frames 50)"},
        {{"--png", "p", "--to", "01", "--shots", "1700"}, "asks for frame 1700, but this run ends at frame 1626 (--to)"},
        {{"-o", "v.mp4", "--max-rate", "12Q"}, "--max-rate"},
        {{"-o", "v.mp4", "--max-rate", "50k"}, "--max-rate"},
        {{"-o", "v.mp4", "--ffmpeg", ""}, "bad --ffmpeg ''"},
    };
    // A fresh CaptureOptions and error for each case keep one case's leftovers from satisfying the
    // next one's checks.
    for (const Case& c : cases) {
        CaptureOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << "'" << error << "' should mention " << c.messagePart;
    }
    // The last frame of the run is still a shot it writes.
    CaptureOptions o;
    std::string error;
    // The shots check is inclusive at the top: with --frames 100, frame 100 is accepted while 101
    // is refused above.
    EXPECT_TRUE(Parse({"--frames", "100", "--png", "p", "--shots", "100"}, o, error)) << error;
}

// Every number the tool reads, given something no one means, in each place the option takes a
// number: a usage error naming the option, never a wrapped or saturated value taken as meant.
TEST(CaptureOptions, RefusesAbsurdNumbers)
{
    // Out-of-range values for 64-bit and 32-bit integers, signs, words, surrounding or leading
    // text, hex, an exponent and a 401-digit string, each of which a lax conversion could turn
    // into some value.
    const std::string absurd[] = {
        "99999999999999999999", "9223372036854775807", "-1",  "nan", "inf", "", "12abc", " 12", "+12", "0x10",
        "2147483648",           "4294967297",          "-2147483649", "1e400", "1" + std::string(400, '0'),
    };
    // A place fixes where the number sits inside the option's value, such as the width in "Nx60"
    // or the minutes in "N:00".
    struct Place {
        const char* option;
        const char* before;  // the number's place: before it ...
        const char* after;   // ... and after it
        std::vector<std::string> rest;  // what the command line needs besides
    } places[] = {
        {"--size", "", "x60", {"--trace", "t"}},        {"--size", "80x", "", {"--trace", "t"}},
        {"--frames", "", "", {"--trace", "t"}},         {"--from", "", "s", {"--trace", "t"}},
        {"--from", "", ":00", {"--trace", "t"}},        {"--from", "0:", "", {"--trace", "t"}},
        {"--from", "", "", {"--trace", "t"}},           {"--to", "", "s", {"--trace", "t"}},
        {"--to", "1:", "", {"--trace", "t"}},           {"--to", "", "", {"--trace", "t"}},
        {"--shots", "", "", {"--png", "p"}},            {"--shots", "1-", "", {"--png", "p"}},
        {"--shots", "", "-2", {"--png", "p"}},          {"--shots", "1,", "", {"--png", "p"}},
        {"--fps", "", "", {"-o", "v.mp4"}},             {"--ssaa", "", "", {"-o", "v.mp4"}},
        {"--crf", "", "", {"-o", "v.mp4"}},             {"--audio-bitrate", "", "k", {"-o", "v.mp4"}},
        {"--audio-bitrate", "", "", {"-o", "v.mp4"}},   {"--max-rate", "", "M", {"-o", "v.mp4"}},
        {"--max-rate", "", "k", {"-o", "v.mp4"}},       {"--max-rate", "", "", {"-o", "v.mp4"}},
    };
    // 22 places times 15 values gives 330 command lines; each must fail and name the option.
    for (const Place& place : places) {
        for (const std::string& number : absurd) {
            const std::string value = place.before + number + place.after;
            // The rest arguments give the run something to write, so without them the parse could
            // fail with "nothing to write" instead of an error about the number under test.
            std::vector<std::string> args = place.rest;
            args.insert(args.end(), {place.option, value});
            CaptureOptions o;
            std::string error;
            EXPECT_FALSE(Parse(args, o, error)) << place.option << " '" << value << "'";
            EXPECT_NE(error.find(place.option), std::string::npos)
                << "'" << error << "' should name " << place.option << " '" << value << "'";
        }
    }
}

TEST(CaptureOptions, FromAndToNameScenesStepsAndTimes)
{
    // Scene numbers and names give a scene's first frame for --from and its last for --to; times
    // give a single frame on both sides.
    struct Case {
        const char* when;
        long first;  // the frame --from gives
        long last;   // the frame --to gives
    } cases[] = {
        {"01", 1, 1626},          {"1", 1, 1626},           {"rings", 1, 1626},
        {"07", 5203, 5964},       {"08", 5203, 5964},       {"boxes", 5203, 5964},
        {"15", 12281, 14406},     {"closing", 12281, 14406}, {"0:00", 1, 1},
        {"1:10.5", 7051, 7051},   {"70.5s", 7051, 7051},    {"2:24.05", 14406, 14406},
    };
    // Times count from frame 1 at 100 frames a second: "1:10.5" is 70.5 s, 70.5 × 100 + 1 = 7051,
    // and "2:24.05" is 14405 + 1 = 14406, the show's last frame.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ParseShowPoint(c.when, false, error), c.first) << c.when << ": " << error;
        EXPECT_EQ(ParseShowPoint(c.when, true, error), c.last) << c.when << ": " << error;
    }
    CaptureOptions o;
    std::string error;
    // "1:10" gives 70 × 100 + 1 = 7001, and the scene named heart ends at 11438.
    ASSERT_TRUE(Parse({"--trace", "t", "--from", "1:10", "--to", "heart", "--max-rate", "12M"}, o, error)) << error;
    EXPECT_EQ(o.fromFrame, 7001);
    EXPECT_EQ(o.toFrame, 11438);
    EXPECT_EQ(o.maxRate, "12M");
}

TEST(CaptureOptions, EveryEncoderPresetIsTakenAndNamedWhenOneIsWrong)
{
    // The error for an unknown preset is kept, because every known preset's name must appear in
    // it.
    std::string wrong;
    {
        CaptureOptions o;
        EXPECT_FALSE(Parse({"-o", "v.mp4", "--preset", "quick"}, o, wrong));
    }
    // Each entry of encoderPresets must be accepted by name and stored as given.
    for (const EncoderPreset& preset : encoderPresets) {
        CaptureOptions o;
        std::string error;
        EXPECT_TRUE(Parse({"-o", "v.mp4", "--preset", preset.name}, o, error)) << error;
        EXPECT_EQ(o.preset, preset.name);
        EXPECT_NE(wrong.find(preset.name), std::string::npos) << "'" << wrong << "' should name " << preset.name;
        // Each preset's VP9 speed must lie in 0 to 5.
        EXPECT_TRUE(preset.vp9Speed >= 0 && preset.vp9Speed <= 5) << preset.name;
    }
}

TEST(CaptureOptions, UsageListsEveryOptionFormatAndExitCodeOnALineOfItsOwn)
{
    // The usage text must give each option, container extension and exit code its own line, shaped
    // as a newline, two spaces, the item and a space, so the search cannot match it inside another
    // word.
    const std::string usage = CaptureUsage();
    for (const std::string& name : CaptureOptionNames()) {
        if (name == "-h") continue;  // the short spelling of --help
        EXPECT_NE(usage.find("\n  " + name + " "), std::string::npos) << name << " is missing from the usage text";
    }
    // Extensions must also appear in VideoContainerList, which error messages use, so the usage
    // text and the errors name the same containers.
    for (size_t i = 0; i < videoContainerCount; ++i) {
        const std::string extension = videoContainers[i].extension;
        EXPECT_NE(usage.find("\n  " + extension + " "), std::string::npos) << extension << " is missing";
        EXPECT_NE(VideoContainerList().find(extension), std::string::npos) << extension << " is missing from messages";
    }
    // Exit codes are listed by number, as the process would return them.
    for (size_t i = 0; i < captureExitCodeCount; ++i) {
        const std::string code = std::to_string(captureExitCodes[i].code);
        EXPECT_NE(usage.find("\n  " + code + " "), std::string::npos) << "exit code " << code << " is missing";
    }
}

}  // namespace
