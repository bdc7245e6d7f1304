// What scenes 01, 02/14 and 05 draw, caught in GL feedback mode in a headless context of the
// test's own: the line lattice, the dot curve, and the cubes' colour rule. (Kept apart from the
// show runs: a process that has made a GL context must not fork a show.)
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Backend.h"
#include "DotCurve.h"
#include "Forms.h"
#include "OffscreenSurface.h"
#include "Scene01.h"
#include "Scene05.h"
#include "WindowSystem.h"

using namespace platform;

namespace {

constexpr int feedbackSide = 320;

// A current context on a small headless surface, with an orthographic view 10 pixels a unit
// across ±16 (or wider, for the lattice), for catching what a helper sends in feedback mode.
class FeedbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessOptions options;
        options.width = feedbackSide;
        options.height = feedbackSide;
        ASSERT_TRUE(OpenOffscreenSurface(options, surface));
        glViewport(0, 0, feedbackSide, feedbackSide);
    }
    void TearDown() override
    {
        CloseOffscreenSurface(surface);
    }

    // Orthographic view of the cube from -half to half on every axis.
    static void View(double half)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-half, half, -half, half, -half, half);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Runs draw in feedback mode (window position, depth and RGBA per vertex); the values.
    template <class Draw>
    static std::vector<GLfloat> Feedback(size_t capacity, Draw draw)
    {
        std::vector<GLfloat> buffer(capacity);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "feedback buffer too small";
        buffer.resize(used < 0 ? 0 : size_t(used));
        return buffer;
    }

    OffscreenSurface surface;
};

struct FeedbackVertex {
    float x, y, z, r, g, b, a;
};

// The vertices of every token of one kind (points: one vertex each; lines: two).
std::vector<FeedbackVertex> VerticesOf(const std::vector<GLfloat>& buffer, GLenum token, int& primitives)
{
    std::vector<FeedbackVertex> vertices;
    primitives = 0;
    size_t i = 0;
    while (i < buffer.size()) {
        const GLenum t = GLenum(buffer[i++]);
        int count = 0;
        if (t == GL_POINT_TOKEN) count = 1;
        else if (t == GL_LINE_TOKEN || t == GL_LINE_RESET_TOKEN) count = 2;
        else if (t == GL_POLYGON_TOKEN) count = int(buffer[i++]);
        else if (t == GL_PASS_THROUGH_TOKEN) count = 0, ++i;
        const bool wanted = t == token || (token == GL_LINE_TOKEN && t == GL_LINE_RESET_TOKEN);
        if (wanted) ++primitives;
        for (int v = 0; v < count; ++v, i += 7) {
            if (wanted) vertices.push_back({buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3], buffer[i + 4],
                                            buffer[i + 5], buffer[i + 6]});
        }
    }
    return vertices;
}

TEST_F(FeedbackTest, LineLatticeSendsItsLinesAndPutsBackWhatItChanged)
{
    struct Case {
        float extent, spacing;
        int lines;  // levels (extent / spacing + 1), both signs but 0 once: 3 lines per level per f
    };
    const Case cases[] = {
        {64.0f, 8.0f, 867},  // what the scene draws: levels 64, 56, ... 0; f over 17 values
        {16.0f, 8.0f, 75},
        {64.0f, 16.0f, 243},
        {0.0f, 8.0f, 3},  // the single level 0, one f
    };
    for (const Case& c : cases) {
        View(100.0);
        // State the lattice must not disturb: blending and lighting on, a line width of 3.
        glEnable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glLineWidth(3.0f);
        GLint depthBefore = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);

        const std::vector<GLfloat> buffer = Feedback(200000, [&] { DrawLineLattice(c.extent, c.spacing); });
        int lines = 0;
        const std::vector<FeedbackVertex> ends = VerticesOf(buffer, GL_LINE_TOKEN, lines);
        EXPECT_EQ(lines, c.lines) << c.extent << "/" << c.spacing;

        // Every line runs the whole extent along one axis, on the lattice's grid.
        const float scale = feedbackSide / 200.0f;
        for (size_t v = 0; v + 1 < ends.size(); v += 2) {
            const float dx = std::fabs(ends[v].x - ends[v + 1].x) / scale;
            const float dy = std::fabs(ends[v].y - ends[v + 1].y) / scale;
            const float dz = std::fabs(ends[v].z - ends[v + 1].z) * 200.0f;  // depth 0..1 over 200 units
            const float longest = std::max(dx, std::max(dy, dz));
            EXPECT_NEAR(longest, 2.0f * c.extent, 0.05f) << "line " << v / 2;
            EXPECT_NEAR(dx + dy + dz, longest, 0.05f) << "line " << v / 2 << " is not along an axis";
            EXPECT_NEAR(ends[v].g, 0.8f, 1e-3f);
            EXPECT_EQ(ends[v].r, 0.0f);
            EXPECT_EQ(ends[v].b, 0.0f);
        }

        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        GLfloat width = 0.0f, colour[4];
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 3.0f);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0], 0.0f);
        EXPECT_FLOAT_EQ(colour[1], 0.8f) << "the lattice green stays current";
        EXPECT_EQ(colour[2], 0.0f);
        GLint depthAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        EXPECT_EQ(depthAfter, depthBefore);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(FeedbackTest, DotCurveSendsItsDotsInOrderWithTheirShadeAndReach)
{
    constexpr int dotsPerFrame = 16257;  // t = 0, 0.063, ... as a float sum, the last below 1024
    constexpr float lastShade = 0.899995771f;  // t / 1024 - 0.1 for the last t, 1023.99567
    struct Case {
        const char* what;
        float radius, radiusFrequency, turnFrequency;
        float reach;  // largest distance from the z axis
        float depth;  // largest |z|: R / 2
    };
    const Case cases[] = {
        // R sin(1.024): the disc grows to its full radius only at the end of the curve.
        {"disc", 12.0f, 0.001f, 0.5f, 12.0f * std::sin(1.024f), 6.0f},
        // Many petals reach the full R.
        {"rosette at the start", 5.0f, 0.10008f, 0.00205f, 5.0f, 2.5f},
        // After its last frame: a negative frequency only mirrors the loops.
        {"rosette at the end", 5.0f, -0.0076964f, 0.003734f, 5.0f, 2.5f},
    };
    for (const Case& c : cases) {
        View(16.0);
        int drawn = 0;
        const std::vector<GLfloat> buffer =
            Feedback(size_t(dotsPerFrame) * 8 + 16, [&] { drawn = DrawDotCurve(c.radius, c.radiusFrequency, c.turnFrequency); });
        int points = 0;
        const std::vector<FeedbackVertex> dots = VerticesOf(buffer, GL_POINT_TOKEN, points);
        EXPECT_EQ(drawn, dotsPerFrame) << c.what;
        ASSERT_EQ(points, dotsPerFrame) << c.what;

        // From pure blue (the negative start clamped) up to almost white, never getting darker.
        EXPECT_EQ(dots.front().r, 0.0f) << c.what;
        EXPECT_EQ(dots.front().b, 1.0f) << c.what;
        EXPECT_NEAR(dots.back().r, lastShade, 1e-6f) << c.what;
        float reach = 0.0f, depth = 0.0f;
        for (size_t i = 0; i < dots.size(); ++i) {
            if (i) {
                ASSERT_GE(dots[i].r, dots[i - 1].r) << c.what << ": dot " << i << " out of order";
            }
            const float x = dots[i].x / 10.0f - 16.0f, y = dots[i].y / 10.0f - 16.0f;
            reach = std::max(reach, std::hypot(x, y));
            depth = std::max(depth, std::fabs(dots[i].z * 32.0f - 16.0f));
        }
        EXPECT_NEAR(reach, c.reach, 0.05f) << c.what;
        EXPECT_NEAR(depth, c.depth, 0.05f) << c.what;

        GLfloat size = 0.0f, colour[4];
        glGetFloatv(GL_POINT_SIZE, &size);
        EXPECT_EQ(size, 32.0f);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_NEAR(colour[0], lastShade, 1e-6f) << "the last dot's colour stays current";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST(CubeColorLevel, FallsThroughThePanOutAndHoldsOnTheLastFrame)
{
    struct Case {
        int panOutFrames;
        int level;
    };
    const Case cases[] = {
        {128, 255},  // hold: yellow to red
        {127, 253},  // first pan-out frame
        {64, 127},
        {1, 1},
        {0, 1},  // last frame: the rule's -1 would flash the first colours back
    };
    for (const Case& c : cases) EXPECT_EQ(CubeColorLevel(c.panOutFrames), c.level) << c.panOutFrames;
}

}  // namespace
