// Scenes 07, 08, 11, 13 and 15, in the show played headless twice: once without the music on a
// driver that hides multitexturing (so the show must end with its message before the closing
// scene), and once with the music to the very end. Each run reads the numbers of every frame of
// these scenes, the GL state each step hands on, the music fade's volume calls and a few frames
// against golden pictures; each test below is one run and checks the rows of the tables that
// belong to it.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Backend.h"
#include "DemoState.h"
#include "Environment.h"
#include "Goldens.h"
#include "Scene07.h"
#include "Scene08.h"
#include "Scene11.h"
#include "Scene13.h"
#include "Scene15.h"
#include "Show.h"
#include "ShowRunner.h"
#include "SoundLibrary.h"
#include "StepStart.h"
#include "StepStartReport.h"
#include "Textures.h"
#include "WindowSystem.h"
#include "Unit2.h"

using namespace platform;

namespace {

constexpr int showWidth = 96;
constexpr int showHeight = 72;

// The steps these scenes play in.
constexpr int stepBoxes = 7, stepTorus = 10, stepHeart = 12, stepClosing = 14;

bool IsOurStep(int step)
{
    return step == stepBoxes || step == stepTorus || step == stepHeart || step == stepClosing;
}

// The golden of scene's k-th frame in step, in a run with the music or without.
Golden InStep(int scene, int step, long k, bool music)
{
    return {scene, stepFirstFrame(step) + k - 1, music};
}
const std::vector<Golden> goldens = {
    // The boxes and rings just centred, the rings swollen, the boxes turned further.
    InStep(7, stepBoxes, 129, false),    InStep(7, stepBoxes, 298, false),    InStep(7, stepBoxes, 498, false),
    // The torus close up, turning over its backdrop.
    InStep(11, stepTorus, 129, false),   InStep(11, stepTorus, 312, false),   InStep(11, stepTorus, 512, false),
    // The heart; then the greeting flying past, all in red without the music, white with it.
    InStep(13, stepHeart, 129, false),   InStep(13, stepHeart, 588, false),   InStep(13, stepHeart, 988, false),
    InStep(13, stepHeart, 588, true),    InStep(13, stepHeart, 988, true),
    // The closing picture just centred, in the fade, and swinging out.
    InStep(15, stepClosing, 129, true),  InStep(15, stepClosing, 1220, true), InStep(15, stepClosing, 2005, true),
};

// ---------------------------------------------------------------------------------------------
// What the child reports

// Per frame of our steps: the shared numbers, the current colour, then the scene's own numbers.
void ReportFrame(int step, long k)
{
    std::ostringstream line;
    line.precision(17);
    line << "n " << step << " " << k << " " << cameraTargetX;
    line.precision(9);
    line << " " << sceneClock << " " << sceneParamA << " " << sceneParamB << " " << sceneParamC << " "
         << int(sceneRunning);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (float c : colour) line << " " << c;
    auto timeline = [&](const SceneTimeline& t) {
        line << " " << t.panInFrames << " " << t.holdFrames << " " << t.panOutFrames;
    };
    if (step == stepBoxes) {
        timeline(ReadScene07State().timeline);
        const Scene08State rings = ReadScene08State();
        timeline(rings.timeline);
        line << " " << rings.ringScale;
    } else if (step == stepTorus) {
        const Scene11State torus = ReadScene11State();
        timeline(torus.timeline);
        // The backdrop's turn, read back from the texture matrix the frame left.
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        line << " " << std::atan2(m[1], m[0]) * 180.0 / M_PI;
    } else if (step == stepHeart) {
        const Scene13State heart = ReadScene13State();
        timeline(heart.timeline);
        line << " " << heart.greetingDelay << " " << heart.greetingSlide << " " << heart.greetingTilt;
    } else if (step == stepClosing) {
        const Scene15State closing = ReadScene15State();
        timeline(closing.timeline);
        line << " " << closing.musicVolume << " " << int(closing.fadeToggle) << " " << closing.secondTexAngle << " "
             << closing.secondTexZoom << " " << closing.secondTexPhase;
    }
    Report(line.str());
}

// The texture matrices of both units and which unit is active (the closing scene).
void ReportTextureUnits(long k)
{
    std::ostringstream line;
    line.precision(9);
    // Reached as the scene reaches it: the GL library of Windows exports only version 1.1's calls.
    const auto activeTexture =
        reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(platform::GetGLProcAddress("glActiveTextureARB"));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    line << "u " << k << " " << active - GL_TEXTURE0;
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        activeTexture(unit);
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        line << " " << int(glIsEnabled(GL_TEXTURE_2D));
        for (float x : m) line << " " << x;
    }
    activeTexture(GLenum(active));
    Report(line.str());
}

// The state a step hands on: the texture slot that holds texture 11 (scene 07's walls), how far
// the modelview matrix is from the identity (the render tick loads it every frame, so it is no
// step-start item), then the step-start items.
void ReportState(int step)
{
    int slot11 = -1;
    for (int s = 0; s < textureSlotCount; ++s)
        if (textureSlots[s] == 11) slot11 = s;
    GLfloat f[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, f);
    double off = 0.0;
    for (int i = 0; i < 16; ++i) off = std::max(off, std::fabs(f[i] - (i % 5 == 0 ? 1.0 : 0.0)));
    std::ostringstream line;
    line.precision(9);
    line << "s " << step << " " << slot11 << " " << off;
    Report(line.str() + StepStartFields(ReadStepStartState()));
}

// ---------------------------------------------------------------------------------------------
// One run

struct HandedOn {
    int slot11;  // the texture slot of texture 11
    double modelviewOff;
    StepStartState state;
};

struct ShowRecord {
    ShowResult result;
    std::map<int, std::vector<std::vector<double>>> frames;  // step -> its frames' numbers, in order
    std::map<int, HandedOn> states;                         // step -> state after it
    std::vector<std::pair<long, int>> volumeCalls;          // (frame of step 14, volume)
    std::map<long, std::vector<double>> units;              // frame of step 14 -> active unit, per unit: on + matrix
    std::map<long, double> musicLevel;                      // frame of step 14 -> RMS of the mix there
    std::vector<int> stepsDone;
};

// Frames of step 14 whose mix is measured: in the hold before the fade, and after the volume
// reached 0 (with time for the last glide).
const long levelFrames[] = {1400, 2100};

ShowRecord Play(bool music)
{
    ShowRun run;
    run.width = showWidth;
    run.height = showHeight;
    run.sound = music;
    static long frameInStep = 0;
    static int lastStep = 0;
    static std::map<long, double> clockAt;
    run.onFrame = [music](long frame) {
        if (sequencerStep != lastStep) frameInStep = 0, lastStep = sequencerStep;
        const long k = ++frameInStep;
        if (!IsOurStep(sequencerStep)) return;
        ReportFrame(sequencerStep, k);
        if (sequencerStep == stepClosing && (k == 1 || k == 2 || k == 2126)) ReportTextureUnits(k);
        if (sequencerStep == stepClosing)
            for (long f : levelFrames)
                if (f == k) clockAt[k] = HeadlessClockSeconds();
        CompareGoldensAt(goldens, frame, music, showWidth, showHeight);
    };
    onMusicVolumeSent = [](int volume) {
        // Sent inside the Draw of the frame about to be counted.
        if (sequencerStep == stepClosing) Report("v " + std::to_string(frameInStep + 1) + " " + std::to_string(volume));
    };
    run.onStepDone = [](int step) {
        Report("d " + std::to_string(step));
        if (IsOurStep(step)) ReportState(step);
        if (step != stepClosing) return;
        // The mix the music channel made, around the measured frames.
        for (const auto& [k, seconds] : clockAt) {
            std::vector<float> mix(2 * 4410);
            if (!SoundLibraryRenderMix(seconds, mix.size() / 2, mix.data())) continue;
            double sum = 0.0;
            for (float x : mix) sum += double(x) * x;
            Report("a " + std::to_string(k) + " " + std::to_string(std::sqrt(sum / mix.size())));
        }
    };

    // Only the golden frames are looked at; the rest are drawn through a one-pixel scissor.
    run.drawFrame = [music](long frame) { return IsGoldenFrame(goldens, frame, music); };

    ShowRecord record;
    record.result = RunShow(run);
    ReadReport(record.result.report, [&record](const std::string& tag, std::istringstream& fields) {
        if (tag == "n") {
            int step;
            long k;
            fields >> step >> k;  // frames come in order
            std::vector<double> values;
            double v;
            while (fields >> v) values.push_back(v);
            record.frames[step].push_back(values);
        } else if (tag == "u") {
            long k;
            fields >> k;
            double v;
            while (fields >> v) record.units[k].push_back(v);
        } else if (tag == "v") {
            long k;
            int volume;
            fields >> k >> volume;
            record.volumeCalls.emplace_back(k, volume);
        } else if (tag == "s") {
            int step;
            fields >> step;
            HandedOn s{};
            fields >> s.slot11 >> s.modelviewOff;
            s.state = ReadStepStartFields(fields);
            record.states[step] = s;
        } else if (tag == "a") {
            long k;
            double level;
            fields >> k >> level;
            record.musicLevel[k] = level;
        } else if (tag == "d") {
            int step;
            fields >> step;
            record.stepsDone.push_back(step);
        }
    });
    return record;
}

// Mesa hides an extension and caps the version through its override settings, which it reads
// when the first context is made: in the show's child, which inherits them.
ShowRecord PlayOnADriverWithoutMultitexture()
{
    SetEnvironment("MESA_EXTENSION_OVERRIDE", "-GL_ARB_multitexture");
    SetEnvironment("MESA_GL_VERSION_OVERRIDE", "1.2");
    ShowRecord record = Play(false);
    SetEnvironment("MESA_EXTENSION_OVERRIDE", nullptr);
    SetEnvironment("MESA_GL_VERSION_OVERRIDE", nullptr);
    return record;
}

// ---------------------------------------------------------------------------------------------
// The tables

// The 32-bit sum of n steps of inc from start, each step rounded as the scenes round it.
float FloatSum(float start, double inc, int n)
{
    float v = start;
    for (int i = 0; i < n; ++i) v = float(double(v) + inc);
    return v;
}

// Columns of a frame's numbers.
enum Column { camera, clock, paramA, paramB, paramC, running, red, green, blue, alpha, own };

struct NumberCase {
    const char* what;
    int step;
    long frame;   // within the step; the numbers as they stand after it
    int column;
    double value;
    double tolerance;
    bool music;   // the run the row is read from
};

// Scene-own columns (after the current colour): scene 07's and 08's timelines, the ring scale;
// scene 11's timeline, the backdrop's turn; scene 13's timeline, greeting delay, slide, tilt;
// scene 15's timeline, volume, fade toggle, second texture's angle, zoom, phase.
constexpr int ownTimeline = own, ownRingTimeline = own + 3, ringScale = own + 6;
constexpr int backdropTurn = own + 3;
constexpr int greetingDelay = own + 3, greetingSlide = own + 4;
constexpr int musicVolume = own + 3, fadeToggle = own + 4, texAngle = own + 5, texZoom = own + 6, texPhase = own + 7;

std::vector<NumberCase> NumberCases()
{
    const float boxesClock = FloatSum(0.0f, 0.8, 762);
    return {
        // Scenes 07 and 08: the step is scene 07's; scene 08 counts along and is far from its end.
        {"07 first: camera", stepBoxes, 1, camera, 127.0, 0, false},
        {"07 first: clock", stepBoxes, 1, clock, 0.8f, 0, false},
        {"07 first: x turn", stepBoxes, 1, paramA, 0.0, 0, false},
        {"07 first: z turn", stepBoxes, 1, paramB, 1.5, 0, false},
        {"07 first: y turn", stepBoxes, 1, paramC, 0.0, 0, false},
        {"08 first: scale", stepBoxes, 1, ringScale, 1.2f, 0, false},
        {"07 second: x turn follows the clock", stepBoxes, 2, paramA, 0.8f, 0, false},
        {"07 pan-in done", stepBoxes, 128, camera, 0.0, 0, false},
        {"07 hold over", stepBoxes, 699, ownTimeline + 1, 0.0, 0, false},
        {"07 hold over, not before", stepBoxes, 698, ownTimeline + 1, 1.0, 0, false},
        {"07 last: camera", stepBoxes, 762, camera, -64.0, 0, false},
        {"07 last: ends the step", stepBoxes, 762, running, 0.0, 0, false},
        {"07 last: clock in 32-bit steps", stepBoxes, 762, clock, boxesClock, 0, false},
        {"07 last: z turn", stepBoxes, 762, paramB, 1143.0, 0, false},
        {"07 last: y turn back to about 421", stepBoxes, 762, paramC, 421.0, 0.5, false},
        {"08 last: its hold", stepBoxes, 762, ownRingTimeline + 1, 937.0, 0, false},
        {"08 last: its pan-out untouched", stepBoxes, 762, ownRingTimeline + 2, 128.0, 0, false},
        {"07 colour all along: alpha", stepBoxes, 762, alpha, 0.5, 0, false},
        // Scene 11.
        {"11 first: camera", stepTorus, 1, camera, 127.0, 0, false},
        {"11 first: clock", stepTorus, 1, clock, 0.05f, 0, false},
        {"11 first: backdrop turned 2 degrees", stepTorus, 1, backdropTurn, 2.0, 1e-4, false},
        {"11 second: backdrop turned 0.9 degrees", stepTorus, 2, backdropTurn, 0.9, 1e-4, false},
        {"11 third: 1.8 degrees", stepTorus, 3, backdropTurn, 1.8, 1e-4, false},
        // 0.9 * 761 = 684.9 degrees, less what 761 float steps of the phase lose.
        {"11 last: turned by the float phase", stepTorus, 762, backdropTurn,
         2.0 * double(float(90.0 * double(FloatSum(0.0f, 0.005, 761)))) - 720.0, 1e-3, false},
        {"11 last: camera", stepTorus, 762, camera, -64.0, 0, false},
        {"11 last: ends", stepTorus, 762, running, 0.0, 0, false},
        {"11 last: clock in 32-bit steps", stepTorus, 762, clock, FloatSum(0.0f, 0.05, 762), 0, false},
        // Scene 13: this frame's angles, from t = 0.
        {"13 first: camera", stepHeart, 1, camera, 127.0, 0, false},
        {"13 first: x angle", stepHeart, 1, paramA, 1.5, 0, false},
        {"13 first: z angle", stepHeart, 1, paramB, 8.0, 0, false},
        {"13 first: y angle", stepHeart, 1, paramC, 0.75, 0, false},
        {"13 first: clock", stepHeart, 1, clock, 0.05f, 0, false},
        {"13 greeting waits", stepHeart, 249, greetingDelay, 1.0, 0, false},
        {"13 greeting last wait", stepHeart, 250, greetingDelay, 0.0, 0, false},
        {"13 greeting not yet moved", stepHeart, 250, greetingSlide, 0.0, 0, false},
        {"13 greeting drawn from 251", stepHeart, 251, greetingSlide, 0.01f, 0, false},
        {"13 last: greeting slide", stepHeart, 1826, greetingSlide, FloatSum(0.0f, 0.01, 1576), 0, false},
        {"13 last: camera", stepHeart, 1826, camera, -128.0, 0, false},
        {"13 last: ends", stepHeart, 1826, running, 0.0, 0, false},
        {"13 last: clock in 32-bit steps", stepHeart, 1826, clock, FloatSum(0.0f, 0.05, 1826), 0, false},
        // Without the music the red scene 12 leaves stays; with it, the bars' white from frame 1 on.
        {"13 silent first: red", stepHeart, 1, red, 1.0, 0, false},
        {"13 silent first: green", stepHeart, 1, green, 0.0, 0, false},
        {"13 silent last: green", stepHeart, 1826, green, 0.0, 0, false},
        {"13 music first: green", stepHeart, 1, green, 1.0, 0, true},
        {"13 music last: blue", stepHeart, 1826, blue, 1.0, 0, true},
        {"13 music last: greeting slide", stepHeart, 1826, greetingSlide, FloatSum(0.0f, 0.01, 1576), 0, true},
        // Scene 15: the second texture's first turn and zoom; the fade; the end.
        {"15 first: camera", stepClosing, 1, camera, 127.0, 0, true},
        {"15 first: phase", stepClosing, 1, texPhase, 0.005f, 0, true},
        {"15 first: zoom", stepClosing, 1, texZoom, float(std::sin(2.0 * double(0.005f)) - 3.0), 0, true},
        {"15 first: angle", stepClosing, 1, texAngle, float(45.0 * double(0.005f)), 0, true},
        {"15 before the fade: volume", stepClosing, 1499, musicVolume, 255.0, 0, true},
        {"15 fade starts: toggle flips", stepClosing, 1500, fadeToggle, 0.0, 0, true},
        {"15 fade starts: volume held", stepClosing, 1500, musicVolume, 255.0, 0, true},
        {"15 first step down", stepClosing, 1501, musicVolume, 254.0, 0, true},
        {"15 volume 0", stepClosing, 2009, musicVolume, 0.0, 0, true},
        {"15 hold over", stepClosing, 1999, ownTimeline + 1, 0.0, 0, true},
        {"15 last: camera", stepClosing, 2126, camera, -128.0, 0, true},
        {"15 last: ends", stepClosing, 2126, running, 0.0, 0, true},
        {"15 last: volume", stepClosing, 2126, musicVolume, 0.0, 0, true},
    };
}

// Step lengths, and for the closing step whether it plays at all.
void ExpectStepLengths(const ShowRecord& show, bool music)
{
    const std::pair<int, size_t> lengths[] = {{stepBoxes, 762}, {stepTorus, 762}, {stepHeart, 1826}, {stepClosing, 2126}};
    for (const auto& [step, frames] : lengths) {
        if (step == stepClosing && !music) continue;
        auto it = show.frames.find(step);
        ASSERT_NE(it, show.frames.end()) << "step " << step << " not played";
        EXPECT_EQ(it->second.size(), frames) << "step " << step;
    }
}

void ExpectNumbers(const ShowRecord& show, bool music)
{
    for (const NumberCase& c : NumberCases()) {
        if (c.music != music) continue;
        auto it = show.frames.find(c.step);
        ASSERT_NE(it, show.frames.end()) << c.what;
        ASSERT_LE(size_t(c.frame), it->second.size()) << c.what;
        const std::vector<double>& v = it->second[size_t(c.frame - 1)];
        ASSERT_LT(size_t(c.column), v.size()) << c.what;
        // Floats come back with 9 digits, which name one float exactly.
        if (c.tolerance == 0) EXPECT_EQ(float(v[size_t(c.column)]), float(c.value)) << c.what;
        else EXPECT_NEAR(v[size_t(c.column)], c.value, c.tolerance) << c.what;
    }
}

// The state each step hands on.
struct StateCase {
    const char* what;
    int step;
    bool music;
    int blend, texture2D;
    GLint depthFunc;
    float colour[4];  // colour[0] < 0: not checked
    bool identityMatrices;  // texture and modelview, as a Done that loads both leaves them
};

const StateCase stateCases[] = {
    // After the boxes and rings: blending off, the half-strength white still current.
    {"after 07+08", stepBoxes, false, 0, 0, GL_LESS, {1, 1, 1, 0.5f}, false},
    {"after 11", stepTorus, false, 0, 0, GL_LEQUAL, {-1}, true},
    {"after 13 without music: still red", stepHeart, false, 0, 0, GL_LESS, {1, 0, 0, 1}, false},
    {"after 13 with music: white", stepHeart, true, 0, 0, GL_LESS, {1, 1, 1, 1}, false},
};

void ExpectStates(const ShowRecord& show, bool music)
{
    for (const StateCase& c : stateCases) {
        if (c.music != music) continue;
        auto it = show.states.find(c.step);
        ASSERT_NE(it, show.states.end()) << c.what << ": not seen";
        const HandedOn& s = it->second;
        std::vector<ExpectedItem> items = {
            {"depth test", {1}},
            {"blending", {double(c.blend)}},
            {"texture unit 0", {double(c.texture2D)}, 0},
            {"texture unit 0", {0, 0}, 1},  // no texture generation left on
            {"lighting", {0}},
            {"light 0", {0}},
            {"blend function", {GL_SRC_ALPHA, GL_ONE}},
            {"depth function", {double(c.depthFunc)}},
            {"polygon mode", {GL_FILL, GL_FILL}},
        };
        if (c.colour[0] >= 0) items.push_back({"current colour", {c.colour[0], c.colour[1], c.colour[2], c.colour[3]}});
        if (c.identityMatrices) {
            items.push_back({"texture unit 0", IdentityMatrix(), unitMatrixFirst});
            EXPECT_EQ(s.modelviewOff, 0.0) << c.what << ": the modelview matrix is the identity";
        }
        // Scene 07 clamps its walls' picture for the rest of the run.
        ASSERT_GE(s.slot11, 0) << c.what << ": no texture slot holds texture 11";
        items.push_back({"texture slots' filters and wraps", {GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE}, 4 * s.slot11 + 2});
        EXPECT_EQ(FirstStepStartDifference(Expecting(s.state, items), s.state), "") << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// The two runs

TEST(Scenes0708111315, SilentShowEndsWithAMessageOnADriverWithoutMultitexture)
{
#ifdef _WIN32
    GTEST_SKIP() << "Mesa takes its override settings from the environment of a Linux process; a Windows "
                    "program's GL (the system's, or Wine's over Mesa) cannot be made to lack multitexturing by them";
#endif
    const ShowRecord show = PlayOnADriverWithoutMultitexture();
    ASSERT_EQ(show.result.exitCode, 0) << show.result.errors;

    ExpectStepLengths(show, false);
    ExpectNumbers(show, false);
    ExpectStates(show, false);
    ExpectGoldens(show.result.report, goldens, false);

    // The message once, and the show over before the closing scene drew a frame.
    const std::string message = "Error: Your version of OpenGL does not support multitexturing\n";
    const size_t at = show.result.errors.find(message);
    EXPECT_NE(at, std::string::npos) << show.result.errors;
    EXPECT_EQ(show.result.errors.find(message, at + 1), std::string::npos) << "shown more than once";
    EXPECT_EQ(show.frames.count(stepClosing), 0u) << "the closing scene drew";
    EXPECT_EQ(show.volumeCalls.size(), 0u);
    ASSERT_FALSE(show.stepsDone.empty());
    EXPECT_EQ(show.stepsDone.back(), 13);

    // Without the music the heart scene stays red on every frame.
    for (const std::vector<double>& f : show.frames.at(stepHeart)) {
        ASSERT_EQ(f[red], 1.0);
        ASSERT_EQ(f[green], 0.0);
        ASSERT_EQ(f[blue], 0.0);
    }
}

TEST(Scenes0708111315, ShowWithMusicFadesOutAndEndsWithTheClosingScene)
{
    const ShowRecord show = Play(true);
    ASSERT_EQ(show.result.exitCode, 0) << show.result.errors;
    EXPECT_EQ(show.result.errors.find("multitexturing"), std::string::npos) << show.result.errors;

    ExpectStepLengths(show, true);
    ExpectNumbers(show, true);
    ExpectStates(show, true);
    ExpectGoldens(show.result.report, goldens, true);

    // The show ends with the closing scene's last frame.
    ASSERT_FALSE(show.stepsDone.empty());
    EXPECT_EQ(show.stepsDone.back(), 14);

    // The fade: every second frame from 1501 to 2125, one step down each, held at 0.
    ASSERT_EQ(show.volumeCalls.size(), 313u);
    int expected = 255;
    for (size_t i = 0; i < show.volumeCalls.size(); ++i) {
        const auto& [frame, volume] = show.volumeCalls[i];
        expected = std::max(expected - 1, 0);
        EXPECT_EQ(frame, 1501 + 2 * long(i)) << "call " << i;
        EXPECT_EQ(volume, expected) << "call " << i << " on frame " << frame;
    }
    EXPECT_EQ(show.volumeCalls.back().first, 2125);

    // ...and the music really fades: loud in the hold, silent at the end.
    ASSERT_EQ(show.musicLevel.size(), 2u);
    EXPECT_GT(show.musicLevel.at(1400), 0.01);
    EXPECT_EQ(show.musicLevel.at(2100), 0.0);

    // The closing scene's two texture units: both textured, unit 1 active; unit 0 keeps the
    // identity, unit 1 is turned 1 degree and zoomed 1 (with the half turn) in the first frame.
    const std::vector<double>& first = show.units.at(1);
    ASSERT_EQ(first.size(), 1u + 2 * 17);
    EXPECT_EQ(first[0], 1.0) << "active unit";
    EXPECT_EQ(first[1], 1.0) << "unit 0 textured";
    EXPECT_EQ(first[18], 1.0) << "unit 1 textured";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(first[2 + i], i % 5 == 0 ? 1.0 : 0.0) << "unit 0 matrix " << i;
    // T(0.5) R(1) S(1, 1, 0) R(180) T(-0.5): a turn by 181 degrees about the centre, z flattened.
    const double a = 181.0 * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double expectedMatrix[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 0, 0,
                                       0.5 - 0.5 * c + 0.5 * s, 0.5 - 0.5 * s - 0.5 * c, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(first[19 + i], expectedMatrix[i], 1e-6) << "unit 1 matrix " << i;
    // The last frame still draws with both.
    const std::vector<double>& last = show.units.at(2126);
    EXPECT_EQ(last[0], 1.0);
    EXPECT_EQ(last[1], 1.0);
    EXPECT_EQ(last[18], 1.0);
}

}  // namespace
