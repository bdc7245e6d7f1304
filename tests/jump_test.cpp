// Jumps in the show: the state each step starts from (known ahead, checked against a real run),
// and jumps forward and back, pauses and the volume keys, each followed by playing on, against a
// plain run frame by frame: the same numbers, spectrum and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "Backend.h"
#include "DemoState.h"
#include "Forms.h"
#include "ShowRunner.h"
#include "SoundLibrary.h"
#include "StepStart.h"
#include "TestFolders.h"
#include "Unit2.h"

using namespace platform;

namespace {

// The step starts of a headless run with the music, at 800 by 600 (where the picture's pixels
// are the screen's, so point size and line width are what the scenes give).
std::map<int, StepStartState> StepStartsOfARun(bool sound)
{
    ShowRun run;
    run.width = 800;
    run.height = 600;
    run.sound = sound;
    run.drawFrame = [](long) { return false; };
    run.onStepStart = [](int step) {
        const StepStartState state = ReadStepStartState();
        std::string line = "s " + std::to_string(step);
        for (double v : state.values) {
            char number[40];
            std::snprintf(number, sizeof number, " %a", v);
            line += number;
        }
        for (double v : {double(HeadlessClockTicks()), Form1->Timer1->Due()}) {
            char number[40];
            std::snprintf(number, sizeof number, " %a", v);
            line += number;
        }
        Report(line);
    };
    ShowResult result = RunShow(run);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    std::map<int, StepStartState> states;
    std::istringstream in(result.report);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("s ", 0) != 0) continue;
        const char* p = line.c_str() + 2;
        char* end = nullptr;
        const int step = int(std::strtol(p, &end, 10));
        StepStartState state{};
        for (double& v : state.values) v = std::strtod(end, &end);
        state.clockTicks = std::strtod(end, &end);
        state.timerDue = std::strtod(end, &end);
        states[step] = state;
    }
    return states;
}

TEST(StepStart, EveryStepStartsAsTheTablesSay)
{
    struct Case {
        bool sound;
        const StepStartState* table;
        const char* file;
    };
    const Case cases[] = {
        {true, stepStartStates, "engine/StepStartStates.inc"},
        {false, silentStepStartStates, "engine/StepStartStatesSilent.inc"},
    };
    // Both runs before any check: one that ended the test early would keep the second run from
    // its part where the test is repeated for it (ChildProcess.h).
    std::map<int, StepStartState> runs[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) runs[i] = StepStartsOfARun(cases[i].sound);
    const char* update = std::getenv("TARNIS_UPDATE_GOLDEN");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        std::map<int, StepStartState>& states = runs[i];
        ASSERT_EQ(states.size(), 14u) << (c.sound ? "with music" : "without sound");
        if (update && std::strcmp(update, "1") == 0) {
            StepStartState table[14];
            for (int step = 1; step <= 14; ++step) table[step - 1] = states[step];
            std::ofstream(SourceFolder() + "/" + c.file) << StepStartStatesSource(table);
            continue;
        }
        for (int step = 1; step <= 14; ++step)
            EXPECT_EQ(FirstStepStartDifference(c.table[step - 1], states[step]), "")
                << "step " << step << (c.sound ? " with music" : " without sound");
    }
}

}  // namespace

namespace {

// What a frame leaves behind: the step, the scenes, the shared numbers and the spectrum.
std::string StateLine(long frame)
{
    char text[256];
    std::snprintf(text, sizeof text, "%ld %d %s %.17g %.9g %.9g %.9g %.9g %d", frame, sequencerStep,
                  ActiveSceneNumbers().c_str(), cameraTargetX, double(sceneClock), double(sceneParamA),
                  double(sceneParamB), double(sceneParamC), sceneRunning ? 1 : 0);
    std::string line = text;
    if (soundActive) {
        const float* bands = FSOUND_DSP_GetSpectrum();
        for (int i = 0; i < 64; ++i) {
            std::snprintf(text, sizeof text, " %.9g", double(bands[i]));
            line += text;
        }
    }
    return line;
}

std::string Checksum(const std::vector<unsigned char>& rgba)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : rgba) h = (h ^ c) * 1099511628211ull;
    return std::to_string(h);
}

constexpr int pictureWidth = 96;
constexpr int pictureHeight = 72;

// The frames after a landing whose pictures and music are compared too.
bool Pictured(long frame)
{
    for (int step = 1; step <= showStepCount; ++step) {
        const long first = stepFirstFrame(step);
        if (frame == first || frame == first + 1 || frame == first + 40) return true;
    }
    return false;
}

// "f FRAME ..." for every frame, "p FRAME CHECKSUM" for the pictured ones; by frame.
struct Played {
    std::vector<std::pair<long, std::string>> states;  // in the order played
    std::map<long, std::string> pictures;
    std::vector<std::string> notes;  // other lines, in order
};

Played Parse(const ShowResult& result)
{
    Played played;
    std::istringstream in(result.report);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        long frame = 0;
        fields >> tag >> frame;
        std::string rest;
        std::getline(fields, rest);
        if (tag == "f")
            played.states.emplace_back(frame, rest);
        else if (tag == "p")
            played.pictures[frame] = rest;
        else
            played.notes.push_back(line);
    }
    return played;
}

ShowRun RunWithMusic()
{
    ShowRun run;
    run.width = pictureWidth;
    run.height = pictureHeight;
    run.sound = true;
    run.drawFrame = Pictured;
    run.onFrame = [](long frame) {
        Report("f " + StateLine(frame));
        if (!Pictured(frame)) return;
        // The picture, and the tenth of a second of music a clip from here would carry.
        std::vector<float> mix(2 * 4410);
        SoundLibraryRenderMix(HeadlessClockSeconds(), 4410, mix.data());
        std::vector<unsigned char> bytes(reinterpret_cast<unsigned char*>(mix.data()),
                                         reinterpret_cast<unsigned char*>(mix.data() + mix.size()));
        Report("p " + std::to_string(frame) + " " + Checksum(ReadFrame(pictureWidth, pictureHeight)) + " " +
               Checksum(bytes));
    };
    return run;
}

// What the jumping run does after a frame: with `after` frames played since the last landing
// (or the start), a jump to a step, a pause of some timer ticks, or a key.
struct Action {
    enum Kind { Jump, Pause, Key, Wait } kind;
    long after;
    int value;  // the step, the ticks or the key
};

TEST(Jump, LandingsPlayOnExactlyAsThePlainShow)
{
    // For every step: get there by a jump ahead (from the show's start or the step before),
    // play a while, jump back to the step's start (Left, or Home for the first) and play on.
    // Pauses and the volume keys on the way leave the show's course untouched.
    std::vector<Action> actions;
    for (int step = 1; step <= showStepCount; ++step) {
        actions.push_back({Action::Jump, 30, std::min(step + 1, showStepCount)});
        if (step == 3) actions.push_back({Action::Pause, 20, 37});
        if (step == 5) {
            for (uint16_t key : {VK_OEM_MINUS, VK_SUBTRACT, uint16_t('M'), VK_ADD, uint16_t('M')})
                actions.push_back({Action::Key, 5, key});
        }
        actions.push_back({Action::Jump, 150, step});
    }
    // With --loop the show starts again after its end: play scene 15 out (the closing fade
    // included), land on the first frame again and play on.
    actions.push_back({Action::Wait, stepFrameCount(showStepCount) - 10, 0});
    actions.push_back({Action::Jump, 45, 0});  // 0: Escape

    static std::vector<Action> script;
    script = actions;
    static size_t next = 0;
    static long sinceLanding = 0;
    ShowRun run = RunWithMusic();
    auto plain = run.onFrame;
    run.onJump = [](long) { sinceLanding = 0; };
    run.onStepStart = [](int) { playerStart.loop = true; };
    run.onFrame = [plain](long frame) {
        plain(frame);
        ++sinceLanding;
        while (next < script.size() && sinceLanding >= script[next].after) {
            const Action a = script[next++];
            if (a.kind == Action::Jump && a.value == 0) {
                quitRequested = true;
            } else if (a.kind == Action::Jump) {
                Report("jump " + std::to_string(frame) + " " + std::to_string(a.value));
                Form1->RequestJump(a.value);
            } else if (a.kind == Action::Wait) {
                // Only the count.
            } else if (a.kind == Action::Pause) {
                // Paused for some ticks of the clock, then resumed by a timer of its own.
                Form1->SetPaused(true);
                static TTimer* resume = nullptr;
                static int ticks = 0;
                ticks = a.value;
                resume = new TTimer(Form1);
                resume->Interval = 10;
                resume->OnTimer = [](TObject*) {
                    if (--ticks > 0) return;
                    resume->SetEnabled(false);
                    Report("resumed");
                    Form1->SetPaused(false);
                };
                resume->SetEnabled(true);
            } else {
                uint16_t key = uint16_t(a.value);
                Form1->FormKeyDown(Form1, key, TShiftState());
                Report("volume " + std::to_string(Form1->Volume()) + (Form1->Muted() ? " muted" : ""));
            }
            sinceLanding = 0;
        }
    };
    const Played jumped = Parse(RunShow(run));
    next = 0;
    const Played whole = Parse(RunShow(RunWithMusic()));
    ASSERT_EQ(whole.states.size(), size_t(showFrameCount));

    // Every frame the jumping run played is the plain show's frame of that number.
    long compared = 0;
    for (const auto& [frame, state] : jumped.states) {
        ASSERT_TRUE(frame >= 1 && frame <= showFrameCount) << "frame " << frame;
        ASSERT_EQ(state, whole.states[size_t(frame - 1)].second) << "frame " << frame << " (the " << compared + 1
                                                                 << "th played)";
        ++compared;
    }
    for (const auto& [frame, picture] : jumped.pictures)
        EXPECT_EQ(picture, whole.pictures.at(frame)) << "picture of frame " << frame;
    // Each step was landed on and played on from there, its start's picture compared.
    for (int step = 1; step <= showStepCount; ++step) {
        const long first = stepFirstFrame(step);
        EXPECT_TRUE(std::any_of(jumped.states.begin(), jumped.states.end(),
                                [&](const auto& s) { return s.first == first + 29; }))
            << "step " << step;
        EXPECT_TRUE(jumped.pictures.count(stepFirstFrame(step))) << "step " << step;
    }
    EXPECT_GT(compared, 14 * 170);
    // The loop: the show's last frame, then its first again.
    auto last = std::find_if(jumped.states.begin(), jumped.states.end(),
                             [](const auto& s) { return s.first == showFrameCount; });
    ASSERT_NE(last, jumped.states.end()) << "the show was not played to its end";
    ASSERT_NE(last + 1, jumped.states.end()) << "nothing after the show's end";
    EXPECT_EQ((last + 1)->first, 1) << "--loop did not start the show again";
    // The volume keys, in order: down twice, mute, up, sound on again.
    std::vector<std::string> volumes;
    for (const std::string& note : jumped.notes)
        if (note.rfind("volume", 0) == 0) volumes.push_back(note);
    const std::vector<std::string> expected = {"volume 90", "volume 80", "volume 80 muted", "volume 90 muted",
                                               "volume 90"};
    EXPECT_EQ(volumes, expected);
    EXPECT_NE(std::find(jumped.notes.begin(), jumped.notes.end(), "resumed"), jumped.notes.end());
}

}  // namespace
