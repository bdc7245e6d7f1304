// The loading screen: the numbers it leaves for scene 01, the GL state it hands on, and its one
// frame, drawn in a small headless context with the window's projection, against a golden
// picture and against the geometry it must have.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <map>
#include <vector>

#include "Backend.h"
#include "DemoState.h"
#include "Forms.h"
#include "LoadingScreen.h"
#include "OffscreenSurface.h"
#include "ShowRunner.h"
#include "WindowSystem.h"
#include "Unit2.h"

using namespace platform;

namespace {

constexpr int frameWidth = 160;
constexpr int frameHeight = 120;

// A current context on a headless surface of the frame's size, set up as the demo window sets
// up its own: the default state, then the viewport and the 45-degree projection.
class LoadingScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessOptions options;
        options.width = frameWidth;
        options.height = frameHeight;
        ASSERT_TRUE(OpenOffscreenSurface(options, surface));

        SetWindowGLDefaults();
        SetWindowProjection(frameWidth, frameHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override
    {
        CloseOffscreenSurface(surface);
    }

    OffscreenSurface surface;
};

}  // namespace

TEST_F(LoadingScreenTest, LeavesTheNumbersAndTheGlStateForSceneOne)
{
    sceneClock = 3.5f;
    sceneParamA = 0.0f;
    sceneParamB = 1.25f;
    sceneParamC = -2.0f;
    sceneRunning = false;
    showScene00 = false;

    InitScene00();
    EXPECT_TRUE(sceneRunning);
    EXPECT_TRUE(showScene00);
    DrawScene00();
    DoneScene00();

    EXPECT_EQ(sceneClock, 0.2f);
    EXPECT_EQ(sceneParamA, 0.45f);
    EXPECT_EQ(sceneParamB, 1.25f);
    EXPECT_EQ(sceneParamC, -2.0f);
    EXPECT_TRUE(showScene00) << "cleared by the sequencer, not by the loading screen";

    struct Switch {
        const char* what;
        GLenum cap;
        bool on;
    };
    const Switch switches[] = {
        {"blend", GL_BLEND, true},
        {"depth test", GL_DEPTH_TEST, true},
        {"colour material", GL_COLOR_MATERIAL, true},
        {"texture", GL_TEXTURE_2D, false},
        {"lighting", GL_LIGHTING, false},
    };
    for (const Switch& s : switches) EXPECT_EQ(glIsEnabled(s.cap), GLboolean(s.on)) << s.what;

    GLint value = 0;
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, 1);

    GLfloat colour[4], clear[4], modelview[16];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_FLOAT_EQ(colour[0], 0.4f);
    EXPECT_FLOAT_EQ(colour[1], 0.4f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    for (float c : clear) EXPECT_EQ(c, 0.0f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << "modelview entry " << i;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(LoadingScreenTest, DrawsTheWordCentredInItsColourOnBlack)
{
    InitScene00();
    DrawScene00();
    const std::vector<unsigned char> frame = ReadFrame(frameWidth, frameHeight);

    // Where the word is, and its colours.
    int left = frameWidth, right = -1, top = frameHeight, bottom = -1;
    std::map<int, int> colours;  // packed RGB -> pixel count
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < frameWidth; ++x) {
            const unsigned char* p = &frame[(size_t(y) * frameWidth + x) * 4];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            ++colours[p[0] << 16 | p[1] << 8 | p[2]];
            // A flat blue-violet: red and green equal, blue at full strength.
            EXPECT_EQ(p[0], p[1]) << x << "," << y;
            EXPECT_EQ(p[2], 255) << x << "," << y;
        }
    }
    ASSERT_GE(right, 0) << "nothing drawn";

    // 6.4 by about 2.8 units at 20 units, seen through a 45-degree field of view.
    const double visibleHeight = 2.0 * 20.0 * std::tan(22.5 * M_PI / 180.0);
    const double visibleWidth = visibleHeight * frameWidth / frameHeight;
    EXPECT_NEAR(right - left + 1, 6.4 / visibleWidth * frameWidth, 3.0);
    EXPECT_NEAR(bottom - top + 1, 2.8 / visibleHeight * frameHeight, 4.0);
    EXPECT_NEAR((left + right) / 2.0, frameWidth / 2.0, 2.0);
    EXPECT_NEAR((top + bottom) / 2.0, frameHeight / 2.0, 3.0);

    // Most of the word is the colour itself, 0.4 of full red and green; faces behind others
    // add up where the blending lets them.
    int most = 0, mostCount = 0;
    for (const auto& [rgb, count] : colours) {
        if (count > mostCount) most = rgb, mostCount = count;
    }
    EXPECT_NEAR(most >> 16, 102, 1);

    EXPECT_EQ(CompareWithGolden("loading_screen", frameWidth, frameHeight, frame, 24, 0.01), "");
}
