// Scenes 01, 02, 03, 05 and 14 in the show, played headless once without and once with the
// music: the shared numbers at the scenes' first and last frames, the GL state each hands on,
// the cubes' closing colours and a few frames of each against golden pictures.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DemoState.h"
#include "Goldens.h"
#include "Show.h"
#include "ShowRunner.h"
#include "StepStart.h"
#include "StepStartReport.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The show, headless: one run without the music and one with it, each gathering everything its
// checks need. Frames that nothing looks at are drawn through a one-pixel scissor, so the dot
// scenes' big points cost next to nothing there; the numbers and the GL state are the same.

constexpr int showWidth = 160;
constexpr int showHeight = 120;

// Show frames of the five scenes (each plays a step of its own).
constexpr long scene01First = stepFirstFrame(1), scene01Last = scene01First + stepFrameCount(1) - 1;
constexpr long scene02First = stepFirstFrame(2), scene02Last = scene02First + stepFrameCount(2) - 1;
constexpr long scene03First = stepFirstFrame(3), scene03Last = scene03First + stepFrameCount(3) - 1;
constexpr long scene05First = stepFirstFrame(5), scene05Last = scene05First + stepFrameCount(5) - 1;
constexpr long scene14First = stepFirstFrame(13), scene14Last = scene14First + stepFrameCount(13) - 1;
// One frame of the closing scene, so that scene 14's step ends and its hook runs.
constexpr long stopFrame = scene14Last + 1;

// What a run reads, and when.
struct Watch {
    bool music = false;
    std::vector<long> numberFrames;  // the shared numbers after these frames
    std::vector<long> stateFrames;   // the GL state after these frames
    std::vector<Golden> goldens;     // compared with their golden pictures
    std::vector<long> meanFrames;    // the mean colour of these frames
};

// The state handed on, as one line of the report: how far the modelview matrix is from the
// identity (the render tick loads it every frame, so it is no step-start item), then the
// step-start items.
std::string StateLine(const std::string& where)
{
    GLfloat f[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, f);
    double off = 0.0;
    for (int i = 0; i < 16; ++i) off = std::max(off, std::fabs(f[i] - (i % 5 == 0 ? 1.0 : 0.0)));
    std::ostringstream line;
    line.precision(9);
    line << "s " << where << ": " << off;
    return line.str() + StepStartFields(ReadStepStartState());
}

struct HandedOn {
    double modelviewOff;
    StepStartState state;
};

HandedOn ParseState(std::istream& in)
{
    HandedOn s{};
    in >> s.modelviewOff;
    s.state = ReadStepStartFields(in);
    return s;
}

// What one run saw.
struct ShowRecord {
    ShowResult result;
    std::map<long, std::vector<double>> numbers;   // frame -> camera, clock, A, B, C, running
    std::map<std::string, HandedOn> states;        // "frame N" or "step N"
    std::map<long, std::vector<double>> means;     // frame -> mean red, green, blue
};

bool Has(const std::vector<long>& frames, long frame)
{
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
}

ShowRecord Play(const Watch& watch)
{
    ShowRun run;
    run.width = showWidth;
    run.height = showHeight;
    run.sound = watch.music;
    run.stopAfterFrame = stopFrame;
    run.onFrame = [&watch](long frame) {
        if (Has(watch.numberFrames, frame)) {
            std::ostringstream line;
            line.precision(17);
            line << "n " << frame << " " << cameraTargetX;
            line.precision(9);
            line << " " << sceneClock << " " << sceneParamA << " " << sceneParamB << " " << sceneParamC << " "
                 << int(sceneRunning);
            Report(line.str());
        }
        if (Has(watch.stateFrames, frame)) Report(StateLine("frame " + std::to_string(frame)));
        CompareGoldensAt(watch.goldens, frame, watch.music, showWidth, showHeight);
        if (Has(watch.meanFrames, frame)) {
            const std::vector<unsigned char> rgba = ReadFrame(showWidth, showHeight);
            double sum[3] = {0, 0, 0};
            for (size_t p = 0; p < rgba.size(); p += 4)
                for (int c = 0; c < 3; ++c) sum[c] += rgba[p + c];
            const double n = double(showWidth) * showHeight;
            std::ostringstream line;
            line << "m " << frame << " " << sum[0] / n << " " << sum[1] / n << " " << sum[2] / n;
            Report(line.str());
        }
    };
    // Only the frames that are looked at are drawn in full.
    run.drawFrame = [&watch](long frame) {
        return Has(watch.meanFrames, frame) || IsGoldenFrame(watch.goldens, frame, watch.music);
    };
    run.onStepDone = [](int step) { Report(StateLine("step " + std::to_string(step))); };

    ShowRecord record;
    record.result = RunShow(run);
    ReadReport(record.result.report, [&record](const std::string& tag, std::istringstream& fields) {
        if (tag == "n" || tag == "m") {
            long frame = 0;
            fields >> frame;
            std::vector<double>& values = tag == "n" ? record.numbers[frame] : record.means[frame];
            double v;
            while (fields >> v) values.push_back(v);
        } else if (tag == "s") {
            std::string where;
            std::getline(fields, where, ':');
            record.states[where.substr(1)] = ParseState(fields);
        }
    });
    return record;
}

// The GL state expected somewhere: after a step's Done ("step N") or after a frame ("frame N").
struct StateCase {
    const char* where;
    bool music;
    bool depthTest, blend, texture2D;
    GLint blendSrc, blendDst;
    float r, g, b;
    bool late = false;  // after scenes 06 to 13, whose texture matrix and depth function are theirs
};

constexpr float lastDotShade = 0.899995771f;
constexpr float panel5[3] = {93 / 255.0f, 227 / 255.0f, 252 / 255.0f};

const StateCase stateCases[] = {
    // Scene 01 between frames: what the next frame's rings are drawn in.
    {"frame 2", true, true, false, true, GL_SRC_ALPHA, GL_ONE, 1, 1, 1},
    {"frame 2", false, false, true, true, GL_SRC_ALPHA, GL_ONE, panel5[0], panel5[1], panel5[2]},
    // After scene 01's Done: texturing off, white; the depth test as the last frame left it.
    {"step 1", true, true, false, false, GL_SRC_ALPHA, GL_ONE, 1, 1, 1},
    {"step 1", false, false, true, false, GL_SRC_ALPHA, GL_ONE, 1, 1, 1},
    // Scene 02 has no Done: blending stays on after the bars; without them, the last dot's colour.
    {"step 2", true, false, true, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, 1, 1},
    {"step 2", false, false, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, lastDotShade, lastDotShade, 1},
    // Scene 03 sets no colour: it hands on scene 02's.
    {"step 3", true, true, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, 1, 1},
    {"step 3", false, true, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, lastDotShade, lastDotShade, 1},
    // Scene 05: texturing as the last frame left it (the bars' end turns it back on).
    {"step 5", true, true, false, true, GL_SRC_ALPHA, GL_ONE, 1, 1, 1},
    {"step 5", false, true, false, false, GL_SRC_ALPHA, GL_ONE, 1, 1, 1},
    // Scene 14: blending off at the end of every frame; it has no Done.
    {"frame 11739", true, false, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, 1, 1, true},
    {"frame 11739", false, false, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, lastDotShade, lastDotShade, 1,
     true},
    {"step 13", true, false, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 1, 1, 1, true},
    {"step 13", false, false, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, lastDotShade, lastDotShade, 1,
     true},
};
const long stateFrames[] = {2, 11739};

void ExpectStates(const ShowRecord& show, bool music)
{
    for (const StateCase& c : stateCases) {
        if (c.music != music) continue;
        auto it = show.states.find(c.where);
        ASSERT_NE(it, show.states.end()) << c.where << " not seen";
        const HandedOn& s = it->second;
        const std::string what = std::string(c.where) + (music ? " with music" : " without music");
        std::vector<ExpectedItem> items = {
            {"depth test", {double(c.depthTest)}},
            {"blending", {double(c.blend)}},
            {"texture unit 0", {double(c.texture2D)}, 0},
            {"blend function", {double(c.blendSrc), double(c.blendDst)}},
            {"current colour", {c.r, c.g, c.b}, 0, 2e-6},
            {"current colour", {1.0}, 3},
            // The fog is only on around the lattice; no sphere map or lighting is left on.
            {"fog", {0}},
            {"texture unit 0", {0, 0}, 1},
            {"lighting", {0}},
            {"light 0", {0}},
            {"polygon mode", {GL_FILL, GL_FILL}},
            {"colour material on", {1}},
            // The fog stays configured for good.
            {"fog mode", {GL_EXP2}},
            {"fog density", {0.02f}, 0, 1e-8},
            {"fog end", {10}},
        };
        if (!c.late) {
            items.push_back({"depth function", {GL_LESS}});
            items.push_back({"texture unit 0", IdentityMatrix(), unitMatrixFirst});
        }
        EXPECT_EQ(FirstStepStartDifference(Expecting(s.state, items), s.state), "") << what;
    }
    // Scene 05's Done loads the identity into the modelview matrix as well.
    EXPECT_EQ(show.states.at("step 5").modelviewOff, 0.0) << "step 5: the modelview matrix is the identity";
}

TEST(Scenes0102030514, WithoutMusic)
{
    Watch watch;
    watch.numberFrames = {scene01First, scene01Last,     scene02First,     scene02First + 127, scene02Last - 1,
                          scene02Last,  scene03First,    scene03Last,      scene05First,       scene05First + 1,
                          scene05Last,  scene14First,    scene14First + 127, scene14Last};
    watch.stateFrames.assign(std::begin(stateFrames), std::end(stateFrames));
    watch.goldens = {
        {1, 1},      {1, 300},    {1, 1300},                   // untextured first rings; lattice and panels
        {2, 1700},   {2, 1900},                                 // the disc swinging in; spinning
        {3, 2250},   {3, 2500},   {3, 2800},                    // tunnel wall; the ring in the tunnel; out
        {5, 3900},   {5, 4400},   {5, 4560},                    // cubes on the swirl; grey-cyan at the end
        {14, 11600}, {14, 11900}, {14, 12200},                  // petals; fewer; one wide loop
    };
    // The cubes' colours in the hold, and on the last two frames of the pan-out.
    watch.meanFrames = {scene05First + 400, scene05Last - 1, scene05Last};
    const ShowRecord show = Play(watch);
    ASSERT_EQ(show.result.exitCode, 0) << show.result.errors;

    struct Case {
        const char* what;
        long frame;
        double camera;  // after the frame's timeline step
        float clock, a, b, c;
        bool running;
    };
    const Case cases[] = {
        // Scene 01 starts from the loading screen's clock (0.2); the lattice angles in degrees.
        {"01 first", scene01First, 0.0, 0.204f, 88.4218521f, 0.5f, 54.205677f, true},
        {"01 last", scene01Last, 0.0, 6.70408916f, 64.5178833f, 813.0f, 91.1240234f, false},
        // Scene 02: an unrotated first frame; sin(0) = 0 keeps the rocking at 0.
        {"02 first", scene02First, 127.0, 0.05f, 0.0f, 1.5f, 2.0f, true},
        {"02 pan-in done", scene02First + 127, 0.0, 6.40000629f, 0.0850155801f, 192.0f, 256.0f, true},
        {"02 next to last", scene02Last - 1, -127.0, 26.2498856f, 1.11513662f, 787.5f, 1050.0f, true},
        {"02 last", scene02Last, -128.0, 26.2998848f, 1.14445472f, 789.0f, 1052.0f, false},
        // Scene 03: drawn with the values just advanced.
        {"03 first", scene03First, 127.0, 0.05f, 0.0f, 0.5f, 2.0f, true},
        {"03 last", scene03Last, -64.0, 33.099781f, 0.31767723f, 331.0f, 1324.0f, false},
        // Scene 05: one slow step a frame; the six fast ones are undone.
        {"05 first", scene05First, 127.0, 0.1f, 0.0f, 1.5f, 0.0f, true},
        {"05 second", scene05First + 1, 126.0, 0.2f, 0.1f, 3.0f, 0.1f, true},
        {"05 last", scene05Last, -128.0, 82.5993118f, 82.4993134f, 1239.0f, 82.4993134f, false},
        // Scene 14: the disc's turn on its own numbers, and half the pan-out.
        {"14 first", scene14First, 127.0, 0.05f, 0.0f, 1.5f, 2.0f, true},
        {"14 pan-in done", scene14First + 127, 0.0, 6.40000629f, 0.0850155801f, 192.0f, 256.0f, true},
        {"14 last", scene14Last, -64.0, 42.0996437f, -1.19078612f, 1263.0f, 1684.0f, false},
    };
    for (const Case& c : cases) {
        auto it = show.numbers.find(c.frame);
        ASSERT_NE(it, show.numbers.end()) << c.what << ": frame " << c.frame << " not seen";
        const std::vector<double>& v = it->second;
        ASSERT_EQ(v.size(), 6u) << c.what;
        EXPECT_EQ(v[0], c.camera) << c.what;
        // The trace's 9 digits hold a float exactly.
        EXPECT_EQ(float(v[1]), c.clock) << c.what << " clock";
        EXPECT_EQ(float(v[2]), c.a) << c.what << " A";
        EXPECT_EQ(float(v[3]), c.b) << c.what << " B";
        EXPECT_EQ(float(v[4]), c.c) << c.what << " C";
        EXPECT_EQ(v[5] != 0.0, c.running) << c.what;
    }

    ExpectStates(show, false);

    // During the hold the cubes glow red and yellow; at the end of the pan-out cyan and blue,
    // the very last frame too (no flash back to the first colours).
    const std::vector<double>& hold = show.means.at(scene05First + 400);
    EXPECT_GT(hold[0], 2.0 * hold[2]) << "hold: red " << hold[0] << ", blue " << hold[2];
    for (long frame : {scene05Last - 1, scene05Last}) {
        const std::vector<double>& m = show.means.at(frame);
        EXPECT_GT(m[2], 2.0 * m[0]) << "frame " << frame << ": red " << m[0] << ", blue " << m[2];
    }

    ExpectGoldens(show.result.report, watch.goldens, false);
}

TEST(Scenes0102030514, WithMusic)
{
    Watch watch;
    watch.music = true;
    watch.stateFrames.assign(std::begin(stateFrames), std::end(stateFrames));
    // The bars in front of the disc and of the cubes.
    watch.goldens = {{1, 300, true}, {2, 1900, true}, {5, 4400, true}, {14, 11900, true}};
    const ShowRecord show = Play(watch);
    ASSERT_EQ(show.result.exitCode, 0) << show.result.errors;
    ExpectStates(show, true);
    ExpectGoldens(show.result.report, watch.goldens, true);
}

}  // namespace
