// dots_test — the opaque dot drawing: its cull on hand-made dot sets, and the two dot scenes
// drawn the fast way and the plain way (TARNIS_DOTS=plain) compared pixel for pixel, with the
// GL state each leaves behind, at the window's size and an odd small one, with the music's
// spectrum bars in front.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DemoState.h"
#include "OffscreenSurface.h"
#include "OpaqueDots.h"
#include "FileSystem.h"
#include "Scenes.h"
#include "Show.h"
#include "ShowSound.h"
#include "SoundLibrary.h"
#include "TestFolders.h"
#include "Unit2.h"

using namespace platform;

namespace {

// ---- The cull on hand-made sets, in a 200 by 200 region unless a case says otherwise.
// A dot of size s may touch pixels whose centres lie within s/2 + 2 of its centre and surely
// covers those wholly within s/2 - 2: with 32-pixel dots, a later dot at c covers the pixels
// c-14 .. c+13, an earlier one at 100 may touch 82 .. 117.

struct CullCase {
    const char* what;
    double size;
    std::vector<WindowDot> dots;  // in drawing order
    PixelBox region;
    std::vector<int> kept;        // expected keep flags
};

void PrintTo(const CullCase& c, std::ostream* os)
{
    *os << c.what;
}

const PixelBox field{0, 0, 200, 200};

class CullTable : public ::testing::TestWithParam<CullCase> {};

TEST_P(CullTable, KeepsExactlyTheDotsThatMayShow)
{
    const CullCase& c = GetParam();
    std::vector<uint8_t> keep;
    const int kept = CullCoveredDots(c.dots, c.size, c.region, keep);
    EXPECT_EQ(std::vector<int>(keep.begin(), keep.end()), c.kept) << c.what;
    int expectedKept = 0;
    for (int k : c.kept) expectedKept += k;
    EXPECT_EQ(kept, expectedKept) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    HandMadeSets, CullTable,
    ::testing::Values(
        CullCase{"fully under four later dots: dropped",
                 32, {{100, 100, true}, {96, 96, true}, {104, 96, true}, {96, 104, true}, {104, 104, true}},
                 field, {0, 1, 1, 1, 1}},
        CullCase{"one pixel out from under them: kept",
                 32, {{100, 100, true}, {97, 96, true}, {104, 96, true}, {97, 104, true}, {104, 104, true}},
                 field, {1, 1, 1, 1, 1}},
        CullCase{"one later dot at the same place leaves the safety margin: kept",
                 32, {{100, 100, true}, {100, 100, true}}, field, {1, 1}},
        CullCase{"earlier dots never hide a later one",
                 32, {{96, 96, true}, {104, 96, true}, {96, 104, true}, {104, 104, true}, {100, 100, true}},
                 field, {1, 1, 1, 1, 1}},
        CullCase{"a later dot not clearly inside the view volume hides nothing, and is sent",
                 32, {{100, 100, true}, {96, 96, true}, {104, 96, false}, {96, 104, true}, {104, 104, true}},
                 field, {1, 1, 1, 1, 1}},
        CullCase{"a dot out of view but placed is dropped when covered or wholly off the region",
                 32, {{100, 100, false}, {-30, 100, false}, {96, 96, true}, {104, 96, true}, {96, 104, true},
                      {104, 104, true}},
                 field, {0, 0, 1, 1, 1, 1}},
        CullCase{"a dot not placed (behind the eye, past near or far) is always sent, even off the region",
                 32, {{100, 100, false, false}, {-30, 100, false, false}, {96, 96, true}, {104, 96, true},
                      {96, 104, true}, {104, 104, true}},
                 field, {1, 1, 1, 1, 1, 1}},
        CullCase{"at the region's edge only the part inside must be covered",
                 32, {{0, 100, true}, {8, 88, true}, {8, 112, true}}, field, {0, 1, 1}},
        CullCase{"outside the region by a hair: dropped with nothing over it; a pixel in: kept",
                 32, {{-18, 100, true}, {218, 100, true}, {100, -18, true}, {100, 218, true}, {-17, 100, true},
                      {217, 100, true}},
                 field, {0, 0, 0, 0, 1, 1}},
        CullCase{"a scissor box: a dot beside it dropped, one covered within it dropped, those reaching in kept",
                 32, {{100, 100, true}, {125, 100, true}, {125, 100, true}, {136, 100, true}},
                 PixelBox{120, 90, 130, 110}, {0, 0, 1, 1}},
        CullCase{"a one-pixel scissor: of the dots over that pixel only the top one stays",
                 32, {{0, 0, true}, {5, 5, true}, {100, 100, true}, {1, 1, false}}, PixelBox{0, 0, 1, 1},
                 {0, 1, 0, 1}},
        CullCase{"an empty region keeps only the dots not placed",
                 32, {{10, 10, true}, {10, 10, false}, {10, 10, false, false}}, PixelBox{0, 0, 0, 0}, {0, 0, 1}},
        CullCase{"smaller dots cover less: what four 32-pixel dots hide, four 8-pixel ones do not",
                 8, {{50, 50, true}, {42, 42, true}, {58, 42, true}, {42, 58, true}, {58, 58, true}}, field,
                 {1, 1, 1, 1, 1}},
        CullCase{"the same set at 32 pixels",
                 32, {{50, 50, true}, {42, 42, true}, {58, 42, true}, {42, 58, true}, {58, 58, true}}, field,
                 {0, 1, 1, 1, 1}},
        CullCase{"8-pixel dots on a 4-pixel grid hide the one in their middle",
                 8, {{50, 50, true}, {46, 46, true}, {50, 46, true}, {54, 46, true}, {46, 50, true}, {50, 50, true},
                     {54, 50, true}, {46, 54, true}, {50, 54, true}, {54, 54, true}},
                 field, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        CullCase{"dots of 4 pixels or less surely cover nothing",
                 4, {{50, 50, true}, {48, 48, true}, {50, 48, true}, {52, 48, true}, {48, 50, true}, {50, 50, true},
                     {52, 50, true}, {48, 52, true}, {50, 52, true}, {52, 52, true}},
                 field, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}));

// ---- The dot scenes drawn both ways

struct DotScene {
    const char* name;
    void (*init)();
    long firstShowFrame;        // where the scene starts in the show, for the music's time
    std::vector<long> frames;   // frames of the scene to compare: the ends, the pans, the hold
};

double clockSeconds = 0.0;
double ChildClock()
{
    return clockSeconds;
}

// In a child process (the scenes play once per process): draws the scene from its Init to its
// end at width by height with the music's spectrum, and reports each chosen frame ("pixels",
// then its RGBA bytes), the GL state it leaves ("state") and the dots it sent ("sent"). Frames
// not chosen go through a one-pixel scissor.
[[noreturn]] void DrawSceneInChild(const DotScene& scene, int width, int height, DotDrawing way)
{
    if (!EnterFolder(SourceFolder())) std::_Exit(90);
    HeadlessOptions options;
    options.width = width;
    options.height = height;
    OpenOffscreenSurface(options, *new OffscreenSurface);
    SetWindowGLDefaults();
    SetWindowProjection(width, height);
    dotDrawing = way;
    SoundLibraryUseVirtualClock(ChildClock);
    if (StartSound()) {
        soundActive = true;
        StartMusic();
        SetSpectrumActive(true);
    }
    scene.init();
    const std::set<long> wanted(scene.frames.begin(), scene.frames.end());
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    for (long f = 1; sceneRunning; ++f) {
        clockSeconds = double(scene.firstShowFrame + f - 1) * 0.01;
        DrawThroughOnePixel(!wanted.count(f));
        DrawShowFrame();
        if (!wanted.count(f)) continue;
        WriteChildReport("sent " + std::to_string(opaqueDotsSent) + "\n");
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        WriteChildReport("pixels " + std::to_string(f) + " " + std::to_string(rgba.size()) + "\n" +
                         std::string(rgba.begin(), rgba.end()));
        GLint depthFunc, blendSrc, blendDst;
        GLboolean depthMask;
        GLdouble range[2];
        GLfloat colour[4], pointSize;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetDoublev(GL_DEPTH_RANGE, range);
        glGetIntegerv(GL_BLEND_SRC, &blendSrc);
        glGetIntegerv(GL_BLEND_DST, &blendDst);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_POINT_SIZE, &pointSize);
        std::ostringstream state;
        state << "state frame " << f << " depth test " << int(glIsEnabled(GL_DEPTH_TEST)) << " func " << depthFunc
              << " mask " << int(depthMask) << " range " << range[0] << "," << range[1] << " blend "
              << int(glIsEnabled(GL_BLEND)) << " " << blendSrc << "," << blendDst << " colour " << colour[0]
              << "," << colour[1] << "," << colour[2] << "," << colour[3] << " point " << pointSize << "\n";
        WriteChildReport(state.str());
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

// What a child drew: the chosen frames' pixels, and in frame order the state lines and the
// counts of dots sent.
struct Drawn {
    std::string failure;  // empty when the child ran to its end
    std::map<long, std::string> pixels;
    std::string states;
    std::vector<long> sent;
};

Drawn DrawScene(const DotScene& scene, int width, int height, DotDrawing way)
{
    const ChildOutcome child = RunInChild([&] { DrawSceneInChild(scene, width, height, way); });
    Drawn drawn;
    if (child.exitCode != 0) drawn.failure = "exit code " + std::to_string(child.exitCode) + ": " + child.errors;
    std::istringstream report(child.report);
    std::string tag;
    while (report >> tag) {
        if (tag == "pixels") {
            long frame = 0;
            size_t size = 0;
            report >> frame >> size;
            report.get();
            std::string bytes(size, '\0');
            report.read(bytes.data(), std::streamsize(size));
            drawn.pixels[frame] = bytes;
        } else if (tag == "sent") {
            long count = 0;
            report >> count;
            drawn.sent.push_back(count);
        } else {
            std::string line;
            std::getline(report, line);
            drawn.states += tag + line + "\n";
        }
    }
    return drawn;
}

struct SceneAtSize {
    DotScene scene;
    int width, height;
};

void PrintTo(const SceneAtSize& p, std::ostream* os)
{
    *os << p.scene.name << " at " << p.width << "x" << p.height;
}

class FastAndPlain : public ::testing::TestWithParam<SceneAtSize> {};

TEST_P(FastAndPlain, SamePixelsAndStateOnEveryFrameLookedAt)
{
    const SceneAtSize& p = GetParam();
    const Drawn plain = DrawScene(p.scene, p.width, p.height, DotDrawing::Plain);
    ASSERT_EQ(plain.failure, "");
    const Drawn fast = DrawScene(p.scene, p.width, p.height, DotDrawing::Fast);
    ASSERT_EQ(fast.failure, "");

    int framesShowingDots = 0;
    for (long f : p.scene.frames) {
        const std::string& plainPixels = plain.pixels.count(f) ? plain.pixels.at(f) : std::string();
        const std::string& fastPixels = fast.pixels.count(f) ? fast.pixels.at(f) : std::string();
        ASSERT_EQ(plainPixels.size(), size_t(p.width) * p.height * 4) << "frame " << f << " not drawn";
        ASSERT_EQ(fastPixels.size(), plainPixels.size()) << "frame " << f;
        long differing = 0, lit = 0;
        for (size_t i = 0; i < plainPixels.size(); i += 4) {
            differing += std::memcmp(&plainPixels[i], &fastPixels[i], 3) != 0;
            lit += plainPixels[i + 2] != 0;
        }
        EXPECT_EQ(differing, 0) << p.scene.name << " frame " << f << " at " << p.width << "x" << p.height;
        framesShowingDots += lit > 0;
    }
    // The pans look away from the figure at first and at last; the hold shows it.
    EXPECT_GE(framesShowingDots, 10);
    // The fast way really ran: plain sends every dot, the fast way fewer wherever dots show.
    ASSERT_EQ(plain.sent.size(), p.scene.frames.size());
    ASSERT_EQ(fast.sent.size(), p.scene.frames.size());
    int fewer = 0;
    for (size_t i = 0; i < p.scene.frames.size(); ++i) {
        const long f = p.scene.frames[i];
        EXPECT_EQ(plain.sent[i], 16257) << "frame " << f;
        EXPECT_LE(fast.sent[i], plain.sent[i]) << "frame " << f;
        fewer += fast.sent[i] < plain.sent[i];
    }
    EXPECT_GE(fewer, 10);
    EXPECT_EQ(fast.states, plain.states);
    // The bars leave the colour white; without them it would stay the last dot's.
    EXPECT_NE(plain.states.find("colour 1,1,1,1"), std::string::npos) << "the music's bars were not drawn";
}

const DotScene disc{"scene 02", InitScene02, stepFirstFrame(2),
                    {1, 2, 20, 64, 100, 127, 128, 129, 180, 240, 300, 360, 397, 398, 399, 400, 430, 460, 490,
                     510, 525, 526}};
const DotScene rosette{"scene 14", InitScene14, stepFirstFrame(13),
                       {1, 2, 30, 64, 100, 127, 128, 129, 200, 300, 400, 500, 600, 700, 777, 778, 779, 780,
                        800, 820, 841, 842}};

INSTANTIATE_TEST_SUITE_P(DotScenes, FastAndPlain,
                         ::testing::Values(SceneAtSize{disc, 800, 600}, SceneAtSize{disc, 333, 251},
                                           SceneAtSize{rosette, 800, 600}, SceneAtSize{rosette, 333, 251}));

}  // namespace
