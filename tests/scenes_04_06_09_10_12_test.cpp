// Scenes 04, 06, 09, 10 and 12 played headless, once without the music (to the end of scene
// 12) and once with it (to the end of scene 06): each scene's own numbers followed frame by
// frame, the GL state each one hands on, and characteristic frames against golden pictures.
// A show run is costly, so each run gathers everything its test checks.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>
#include <string>

#include "DemoState.h"
#include "Goldens.h"
#include "Scene04.h"
#include "Scene06.h"
#include "Scene09.h"
#include "Scene10.h"
#include "Scene12.h"
#include "Show.h"
#include "ShowRunner.h"
#include "StepStart.h"
#include "StepStartReport.h"
#include "Unit2.h"

using namespace platform;

namespace {

constexpr int showWidth = 96;
constexpr int showHeight = 72;
// A run stops one frame into the next step, so that the last step's Done has run.
constexpr long afterScene06 = stepFirstFrame(7);
constexpr long afterScene12 = stepFirstFrame(12);
const double twoPi = 2.0 * std::acos(-1.0);

// ---------------------------------------------------------------------------------------------
// In the show's child process: what the hooks see

// A scene's own frame count, 1 on its first frame.
long sceneFrame = 0;
int lastStep = 0;

void Number(const std::string& key, double value)
{
    char line[128];
    std::snprintf(line, sizeof line, "n %s %.9g", key.c_str(), value);
    Report(line);
}

GLint BoundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// The frames a condition held: how many, the first and the last.
struct Span {
    long count = 0, first = 0, last = 0;
    void Add(bool holds, long frame)
    {
        if (!holds) return;
        if (count++ == 0) first = frame;
        last = frame;
    }
    void Report(const std::string& key) const
    {
        Number(key + ".count", double(count));
        Number(key + ".first", double(first));
        Number(key + ".last", double(last));
    }
};

// The largest distance between the light as GL holds it (eye coordinates) and where it should
// be when given under the camera matrix of a hold frame: the look from (0, 0, 14) at the origin
// is a shift by -14 along z.
double LightEyeError(const float position[4], const float spot[3])
{
    GLfloat p[4], d[3];
    glGetLightfv(GL_LIGHT0, GL_POSITION, p);
    glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, d);
    const double expected[7] = {position[0], position[1], position[2] - 14.0, position[3], spot[0], spot[1], spot[2]};
    const double got[7] = {p[0], p[1], p[2], p[3], d[0], d[1], d[2]};
    double worst = 0.0;
    for (int i = 0; i < 7; ++i) worst = std::max(worst, std::fabs(got[i] - expected[i]));
    return worst;
}

// The light of scenes 10 and 12 swings with this frame's angles and the last object's centre.
double SwingingLightError(const float last[3])
{
    const float light[4] = {2.0f * sceneParamA, 30.0f, 2.0f * sceneParamA, 1.0f};
    const float spot[3] = {-1.0f, sceneParamA * last[1], sceneParamC * last[0]};
    return LightEyeError(light, spot);
}

// A frame whose wall step turned the wrong way: once the phase has passed 2, the step turns
// round every frame.
struct TurnWatch {
    long passedAt = 0;
    long missedTurns = 0;
    float previousStep = 0.0f;
    void Add(float phase, float step, long frame)
    {
        if (passedAt && step == previousStep) ++missedTurns;
        if (!passedAt && phase >= 2.0f) passedAt = frame;
        previousStep = step;
    }
};

// Compared in the run without the music.
const std::vector<Golden> goldens = {
    {4, 3116}, {4, 3300}, {4, 3700},    // overlay's first frame; leaning ring; tilted ring, overlay gone
    {6, 4603}, {6, 4803}, {6, 5003},    // one texel; full picture with overlay A; both, closing in
    {9, 6100}, {9, 6300}, {9, 6800},    // torus face on; tumbling; before the pan-out
    {10, 7200}, {10, 7400}, {10, 7600},  // cubes alone; with the overlay; mid-pulse
    {12, 8900}, {12, 9100}, {12, 9300},  // spheres lined up; tilted wall; the picture's tiles
};

int SceneOfStep(int step)
{
    if (step < 1 || step > showStepCount) return 0;
    const int scene = showSteps[step - 1].scenes[0];
    for (int ours : {4, 6, 9, 10, 12})
        if (scene == ours) return scene;
    return 0;
}

// Watches spread over the frames of each scene.
Span overlay04, pictureScaled06, overlayA06, overlayB06, overlay10;
long wallPassed04 = 0, zoomTurned06 = 0, scrollWraps09 = 0, scrollFirstWrap09 = 0;
double scrollMax09 = 0.0, zoomMin09 = 0.0, zoomMax09 = -100.0, previousScroll09 = 0.0, cameraMax06 = 0.0;
long notRed12 = 0, scrollAbove1 = 0;
TurnWatch turn10, turn12;

void WatchScene04(long f)
{
    const Scene04State n = ReadScene04State();
    if (f == 1) {
        Number("04.first.sceneParamA", sceneParamA);
        Number("04.first.ringAdvance", n.ballRingPhase - 4.0);
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        Number("04.first.wallCos", m[0]);
        Number("04.first.wallSin", m[1]);
        Number("04.first.wallS", m[12]);
        Number("04.first.wallT", m[13]);
    }
    if (!wallPassed04 && n.wall.phase > 2.0f) {
        wallPassed04 = f;
        Number("04.wallPassed.frame", double(f));
        Number("04.wallPassed.phase", n.wall.phase);
        Number("04.wallPassed.step", n.wall.step);
    }
    overlay04.Add(BoundTexture() == 22, f);
    if (f == 500) {
        // Above the wall, following the last ball; the spot direction as the scene began.
        const float light[4] = {0.5f * n.ballPosition[0], 0.5f * n.ballPosition[1], 3.0f, 1.0f};
        const float spot[3] = {-1.0f, -1.0f, -3.0f};
        Number("04.lightEyeError", LightEyeError(light, spot));
    }
    if (f == 962) {
        Number("04.end.ringLag", 4.0 + 962.0 * twoPi - n.ballRingPhase);
        Number("04.end.wallPhase", n.wall.phase);
        Number("04.end.clock", sceneClock);
        Number("04.end.counters", n.timeline.panInFrames + n.timeline.holdFrames + n.timeline.panOutFrames +
                                      n.overlayDelay + n.overlayFrames);
        overlay04.Report("04.overlay");
    }
}

void WatchScene06(long f)
{
    const Scene06State n = ReadScene06State();
    GLfloat m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    if (f == 1) {
        Number("06.first.zoom", m[0]);
        Number("06.first.centreS", m[12]);
        Number("06.first.centreT", m[13]);
    }
    pictureScaled06.Add(m[0] != 1.0f && f <= 300, f);
    if (f == 401) Number("06.closingFrom", m[0] != 1.0f ? 401 : 0);
    if (f == 400) Number("06.lastFullSize", m[0] == 1.0f ? 400 : 0);
    const GLint bound = BoundTexture();
    overlayA06.Add(bound == 24, f);
    overlayB06.Add(bound == 26, f);
    cameraMax06 = std::max(cameraMax06, std::fabs(cameraTargetX));
    if (!zoomTurned06 && n.pictureZoomStep < 0.0f) {
        zoomTurned06 = f;
        Number("06.zoomTurn.frame", double(f));
        Number("06.zoomTurn.phase", n.pictureZoomPhase);
        Number("06.zoomTurn.zoom", n.pictureZoom);
    }
    if (f == 300) Number("06.zoom300", n.pictureZoom);
    if (f == 599) Number("06.zoom599", n.pictureZoom);
    if (f == 600) {
        Number("06.end.holdFrames", n.holdFrames);
        Number("06.end.overlayAFrames", n.overlayAFrames);
        Number("06.end.overlayBFrames", n.overlayBFrames);
        Number("06.cameraMax", cameraMax06);
        pictureScaled06.Report("06.opening");
        overlayA06.Report("06.overlayAOnly");
        overlayB06.Report("06.overlayB");
    }
}

void WatchScene09(long f)
{
    const Scene09State n = ReadScene09State();
    if (f == 1) {
        Number("09.first.zoom", n.backdropZoom);
        Number("09.first.sceneParamC", sceneParamC);
        Number("09.first.sceneParamB", sceneParamB);
    }
    if (n.backdropScroll < previousScroll09) {
        if (scrollWraps09++ == 0) scrollFirstWrap09 = f;
    }
    previousScroll09 = n.backdropScroll;
    scrollMax09 = std::max(scrollMax09, double(n.backdropScroll));
    if (n.backdropScroll > 1.0f) ++scrollAbove1;
    zoomMin09 = std::min(zoomMin09, double(n.backdropZoom));
    zoomMax09 = std::max(zoomMax09, double(n.backdropZoom));
    if (f == 1062) {
        Number("09.scroll.max", scrollMax09);
        Number("09.scroll.framesAbove1", double(scrollAbove1));
        Number("09.scroll.wraps", double(scrollWraps09));
        Number("09.scroll.firstWrap", double(scrollFirstWrap09));
        Number("09.zoom.min", zoomMin09);
        Number("09.zoom.max", zoomMax09);
        Number("09.end.clock", sceneClock);
        Number("09.end.counters", n.timeline.panInFrames + n.timeline.holdFrames + n.timeline.panOutFrames);
    }
}

void WatchScene10(long f)
{
    const Scene10State n = ReadScene10State();
    if (f == 1) {
        Number("10.first.sceneParamA", sceneParamA);
        Number("10.first.ringAdvance", n.cubeRingPhase - 4.0);
    }
    turn10.Add(n.wallTexPhase, n.wallTexStep, f);
    overlay10.Add(BoundTexture() == 20, f);
    if (f == 500) Number("10.lightEyeError", SwingingLightError(n.cubePosition));
    if (f == 962) {
        Number("10.wallPassed", double(turn10.passedAt));
        Number("10.missedTurns", double(turn10.missedTurns));
        Number("10.end.ringLag", 4.0 + 962.0 * twoPi - n.cubeRingPhase);
        Number("10.end.counters", n.timeline.panInFrames + n.timeline.holdFrames + n.timeline.panOutFrames +
                                      n.overlayDelay + n.overlayFrames);
        overlay10.Report("10.overlay");
    }
}

void WatchScene12(long f)
{
    const Scene12State n = ReadScene12State();
    if (f == 1) {
        Number("12.first.sceneParamA", sceneParamA);
        Number("12.first.sphereX", n.spherePosition[0]);
        Number("12.first.ringAdvance", n.sphereRingPhase - 4.0);
    }
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    if (!(c[0] == 1.0f && c[1] == 0.0f && c[2] == 0.0f && c[3] == 1.0f)) ++notRed12;
    turn12.Add(n.wall.phase, n.wall.step, f);
    if (f == 500) Number("12.lightEyeError", SwingingLightError(n.spherePosition));
    if (f == 862) {
        Number("12.wallPassed", double(turn12.passedAt));
        Number("12.missedTurns", double(turn12.missedTurns));
        Number("12.framesNotRed", double(notRed12));
        Number("12.end.counters", n.timeline.panInFrames + n.timeline.holdFrames + n.timeline.panOutFrames);
    }
}

void WatchFrame(long)
{
    if (sequencerStep != lastStep) {
        lastStep = sequencerStep;
        sceneFrame = 0;
    }
    ++sceneFrame;
    const int scene = SceneOfStep(sequencerStep);
    switch (scene) {
    case 4: WatchScene04(sceneFrame); break;
    case 6: WatchScene06(sceneFrame); break;
    case 9: WatchScene09(sceneFrame); break;
    case 10: WatchScene10(sceneFrame); break;
    case 12: WatchScene12(sceneFrame); break;
    default: return;
    }
    Number("frames." + std::to_string(scene), double(sceneFrame));
}

// The state a scene's Done hands on: the step-start items, and how far the modelview matrix is
// from the identity (the render tick loads it anew every frame, so it is no step-start item).
void ReportHandedOnState(int step)
{
    if (!SceneOfStep(step)) return;
    GLfloat f[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, f);
    double off = 0.0;
    for (int i = 0; i < 16; ++i) off = std::max(off, std::fabs(f[i] - (i % 5 == 0 ? 1.0 : 0.0)));
    std::ostringstream line;
    line.precision(9);
    line << "s " << step << " " << off;
    Report(line.str() + StepStartFields(ReadStepStartState()));
}

// ---------------------------------------------------------------------------------------------
// In the test: one run and what it reported

struct HandedOn {
    double modelviewOff;
    StepStartState state;
};

struct ShowRecord {
    ShowResult result;
    std::map<std::string, double> numbers;
    std::map<int, HandedOn> states;              // by step
};

ShowRecord Play(bool music, long stopAfter)
{
    ShowRun run;
    run.width = showWidth;
    run.height = showHeight;
    run.sound = music;
    run.stopAfterFrame = stopAfter;
    run.onFrame = [music](long frame) {
        WatchFrame(frame);
        CompareGoldensAt(goldens, frame, music, showWidth, showHeight);
    };
    run.onStepDone = ReportHandedOnState;
    // Only the golden frames are looked at; the rest are drawn through a one-pixel scissor.
    run.drawFrame = [music](long frame) { return IsGoldenFrame(goldens, frame, music); };

    ShowRecord record;
    record.result = RunShow(run);
    ReadReport(record.result.report, [&record](const std::string& tag, std::istringstream& fields) {
        std::string key;
        if (tag == "n") {
            double value;
            fields >> key >> value;
            record.numbers[key] = value;
        } else if (tag == "s") {
            int step;
            HandedOn s{};
            fields >> step >> s.modelviewOff;
            s.state = ReadStepStartFields(fields);
            record.states[step] = s;
        }
    });
    return record;
}

// ---------------------------------------------------------------------------------------------
// The GL state each scene hands on (-1: whatever the scenes before left)

struct StateCase {
    int step;
    bool music;
    const char* what;
    int flags[8];  // texture 2D, lighting, light 0, blend, depth test, colour material, gen s, gen t
    GLint blendSrc, blendDst, depthFunc;
    float colour[4];  // colour[0] < 0: not checked
};
const StateCase stateCases[] = {
    // The last overlay pass leaves (ONE, ONE); texturing stays on; scene 03's depth function.
    {4, false, "scene 04", {1, 0, 0, 0, 1, 1, 0, 0}, GL_ONE, GL_ONE, -1, {-1, 0, 0, 0}},
    {4, true, "scene 04 with music", {1, 0, 0, 0, 1, 1, 0, 0}, GL_ONE, GL_ONE, -1, {1, 1, 1, 1}},
    // Without the music the overlay's blend function stays; with it, the additive alpha blend.
    {6, false, "scene 06", {1, 0, 0, 0, 1, 1, 0, 0}, GL_ONE, GL_ONE, -1, {1, 1, 1, 1}},
    {6, true, "scene 06 with music", {1, 0, 0, 0, 1, 1, 0, 0}, GL_SRC_ALPHA, GL_ONE, -1, {1, 1, 1, 1}},
    // Texturing and generation off, white, the backdrop's blend function kept.
    {8, false, "scene 09", {0, 0, 0, 0, 1, 1, 0, 0}, GL_SRC_ALPHA, GL_ONE, GL_LEQUAL, {1, 1, 1, 1}},
    // Scene 10 draws in the white scene 09 left; its overlay's (ONE, ONE) stays.
    {9, false, "scene 10", {1, 0, 0, 0, 1, 1, 0, 0}, GL_ONE, GL_ONE, GL_LEQUAL, {1, 1, 1, 1}},
    // Red stays current for scene 13.
    {11, false, "scene 12", {1, 0, 0, -1, 1, 1, -1, -1}, -1, -1, GL_LEQUAL, {1, 0, 0, 1}},
};

void CheckHandedOnState(const ShowRecord& show, bool music)
{
    // The step-start item of each flag, and its place there.
    const ExpectedItem flagItems[8] = {{"texture unit 0", {}, 0}, {"lighting", {}},   {"light 0", {}},
                                       {"blending", {}},          {"depth test", {}}, {"colour material on", {}},
                                       {"texture unit 0", {}, 1}, {"texture unit 0", {}, 2}};
    for (const StateCase& c : stateCases) {
        if (c.music != music) continue;
        SCOPED_TRACE(c.what);
        auto found = show.states.find(c.step);
        ASSERT_NE(found, show.states.end()) << "no state reported after step " << c.step;
        const HandedOn& s = found->second;
        std::vector<ExpectedItem> items;
        for (int i = 0; i < 8; ++i) {
            if (c.flags[i] < 0) continue;
            items.push_back(flagItems[i]);
            items.back().values = {double(c.flags[i])};
        }
        if (c.blendSrc >= 0) items.push_back({"blend function", {double(c.blendSrc)}, 0});
        if (c.blendDst >= 0) items.push_back({"blend function", {double(c.blendDst)}, 1});
        if (c.depthFunc >= 0) items.push_back({"depth function", {double(c.depthFunc)}});
        if (c.colour[0] >= 0) items.push_back({"current colour", {c.colour[0], c.colour[1], c.colour[2], c.colour[3]}});
        items.push_back({"texture unit 0", IdentityMatrix(), unitMatrixFirst});
        EXPECT_EQ(FirstStepStartDifference(Expecting(s.state, items), s.state), "");
        EXPECT_EQ(s.modelviewOff, 0.0) << "modelview matrix is the identity";
    }
}

// ---------------------------------------------------------------------------------------------

TEST(Scenes0406091012, NumbersStateAndFramesWithoutTheMusic)
{
    const ShowRecord show = Play(false, afterScene12);
    ASSERT_EQ(show.result.exitCode, 0) << show.result.errors;

    // The scenes' own numbers. Float values are what the 32-bit arithmetic gives.
    struct Case {
        const char* key;
        double expected, tolerance;
        const char* why;
    };
    const Case cases[] = {
        {"frames.4", 962, 0, "scene 04 length"},
        {"frames.6", 600, 0, "scene 06 length"},
        {"frames.9", 1062, 0, "scene 09 length"},
        {"frames.10", 962, 0, "scene 10 length"},
        {"frames.12", 862, 0, "scene 12 length"},

        {"04.first.sceneParamA", 128.0 / std::acos(-1.0), 1e-5, "the lean of the first frame"},
        {"04.first.ringAdvance", twoPi, 1e-5, "32 balls a frame, each pi/16 on"},
        {"04.first.wallCos", std::cos(twoPi / 360.0), 1e-6, "the first wall: scale 1, turned 1 degree"},
        {"04.first.wallSin", std::sin(twoPi / 360.0), 1e-6, ""},
        // Turned about the centre and not shifted: the corner (0, 0) goes to these.
        {"04.first.wallS", 0.5 * (1.0 - std::cos(twoPi / 360.0) + std::sin(twoPi / 360.0)), 1e-6, ""},
        {"04.first.wallT", 0.5 * (1.0 - std::cos(twoPi / 360.0) - std::sin(twoPi / 360.0)), 1e-6, ""},
        {"04.wallPassed.frame", 401, 0, "the float phase passes 2 on frame 401"},
        {"04.wallPassed.phase", 2.005, 1e-5, "at 2.005"},
        {"04.wallPassed.step", -0.005, 1e-9, "where the step turns negative"},
        {"04.end.wallPhase", -0.8, 1e-5, "near -0.8 at the end"},
        {"04.end.ringLag", 1.544, 0.005, "the 32-bit ring phase lags about 1.55 rad after 962 frames"},
        {"04.end.clock", 48.1, 2e-3, "962 steps of 0.05"},
        {"04.end.counters", 0, 0, "timeline and overlay counters run out"},
        {"04.overlay.count", 500, 0, "the overlay is drawn on 500 frames"},
        {"04.overlay.first", 301, 0, "from frame 301"},
        {"04.overlay.last", 800, 0, "to frame 800"},
        {"04.lightEyeError", 0, 1e-4, "the light follows the last ball, given under the camera"},

        {"06.first.zoom", 0, 0, "zoom 0: every coordinate on the picture's centre"},
        {"06.first.centreS", 0.5, 0, ""},
        {"06.first.centreT", 0.5, 0, ""},
        {"06.opening.count", 201, 0, "scaled on frames 1 to 201"},
        {"06.opening.last", 201, 0, ""},
        {"06.lastFullSize", 400, 0, "shown at its own size to frame 400"},
        {"06.closingFrom", 401, 0, "closing in from frame 401"},
        {"06.zoom300", 1.5 - 1.2e-6, 1e-7, "just under 1.5 on frame 300"},
        {"06.zoomTurn.frame", 301, 0, "the phase passes 1.5 on frame 301"},
        {"06.zoomTurn.phase", 1.505, 1e-5, ""},
        {"06.zoomTurn.zoom", 1.495, 1e-5, "and the zoom falls again"},
        {"06.zoom599", 0.005, 1e-6, "about 0.005 on frame 599"},
        {"06.overlayAOnly.first", 201, 0, "overlay A from frame 201"},
        {"06.overlayAOnly.count", 100, 0, "alone until overlay B comes"},
        {"06.overlayB.first", 301, 0, "overlay B from frame 301"},
        {"06.overlayB.last", 600, 0, "to the end"},
        {"06.end.holdFrames", 0, 0, ""},
        {"06.end.overlayAFrames", 200, 0, "the scene ends before its overlays run out"},
        {"06.end.overlayBFrames", 300, 0, ""},
        {"06.cameraMax", 0, 0, "no pan"},

        {"09.first.zoom", 4.0 * std::sin(0.02) - 4.0, 1e-6, "the zoom after the first frame"},
        {"09.first.sceneParamC", 2.0, 0, "first angles from clock 0"},
        {"09.first.sceneParamB", 0.0, 0, ""},
        {"09.scroll.framesAbove1", 0, 0, "the scroll never stays above 1"},
        {"09.scroll.max", 1.0, 0.004, "but comes up to it"},
        {"09.scroll.wraps", 4, 0, "it wraps about every 250 frames"},
        {"09.scroll.firstWrap", 250, 0, ""},
        {"09.zoom.min", -8.0, 1e-3, "the zoom swings between -8"},
        {"09.zoom.max", 0.0, 1e-3, "and 0"},
        {"09.end.clock", 10.62, 1e-3, "1062 steps of 0.01"},
        {"09.end.counters", 0, 0, ""},

        {"10.first.sceneParamA", 0, 0, "sin(0)"},
        {"10.first.ringAdvance", twoPi, 1e-5, "16 cubes a frame, each pi/8 on"},
        {"10.end.ringLag", 1.2265, 0.005, "a whole turn a frame, up to the 32-bit phase's lag"},
        {"10.wallPassed", 71, 0, "the wall phase passes 2 on the 71st frame"},
        {"10.missedTurns", 0, 0, "and its step turns round every frame after"},
        {"10.overlay.count", 400, 0, "overlay on 400 frames"},
        {"10.overlay.first", 301, 0, ""},
        {"10.overlay.last", 700, 0, ""},
        {"10.end.counters", 0, 0, ""},
        {"10.lightEyeError", 0, 1e-4, "the light given in the camera's frame"},

        {"12.first.sceneParamA", 0, 0, "the ring has no width on the first frame"},
        {"12.first.sphereX", 0, 0, "so the spheres sit on the y axis"},
        {"12.first.ringAdvance", twoPi, 1e-5, "3 spheres a frame, each 2 pi / 3 on"},
        {"12.wallPassed", 71, 0, ""},
        {"12.missedTurns", 0, 0, ""},
        {"12.framesNotRed", 0, 0, "red is current after every frame"},
        {"12.end.counters", 0, 0, ""},
        {"12.lightEyeError", 0, 1e-4, "the light given in the camera's frame"},
    };
    for (const Case& c : cases) {
        auto found = show.numbers.find(c.key);
        if (found == show.numbers.end()) {
            ADD_FAILURE() << c.key << " was not reported";
            continue;
        }
        EXPECT_NEAR(found->second, c.expected, c.tolerance) << c.key << ": " << c.why;
    }

    CheckHandedOnState(show, false);

    ExpectGoldens(show.result.report, goldens, false);
}

TEST(Scenes0406091012, StateHandedOnWithTheMusic)
{
    const ShowRecord show = Play(true, afterScene06);
    ASSERT_EQ(show.result.exitCode, 0) << show.result.errors;
    EXPECT_EQ(show.numbers.at("frames.4"), 962);
    EXPECT_EQ(show.numbers.at("frames.6"), 600);
    CheckHandedOnState(show, true);
}

}  // namespace
