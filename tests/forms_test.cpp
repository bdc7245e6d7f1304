// The form layer's window timer, the demo window's refusal of Alt+F4, its keys and its full
// screen where the display has no 800 by 600 mode.
#include <gtest/gtest.h>

#include "Backend.h"
#include "DemoState.h"
#include "Forms.h"
#include "Unit2.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

// Makes a headless backend the active one. Each stays for the program's life, as the program's
// own one does (forms made with it may still point at it), and reachable, so a leak checker
// tells these apart from a real leak.
void UseHeadlessBackend(const HeadlessOptions& options)
{
    // Never destroyed: the leak check runs after the static destructors.
    static auto* made = new std::vector<Backend*>;
    made->push_back(CreateHeadlessBackend(options));
    SetBackend(made->back());
}

class FormsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UseHeadlessBackend(HeadlessOptions{}); }
};

TEST_F(FormsTest, TimerTicksOncePerDueTimeCoalescesLateTicksAndDoesNotDrift)
{
    // The headless clock stands at 0 until messages are handled, so the first tick is due at 10 ms.
    TTimer timer;
    int ticks = 0;
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetEnabled(true);
    struct {
        double now;
        int ticksAfter;
    } polls[] = {
        {0.005, 0}, {0.010, 1}, {0.0101, 1},  // on time, then not again at once
        {0.0199, 1}, {0.020, 2},              // next due one interval after the last due time
        {0.055, 3}, {0.056, 3},               // late: one tick, not a burst of three
        {0.064, 3}, {0.065, 4},               // rescheduled from the late tick
    };
    for (const auto& p : polls) {
        timer.Poll(p.now);
        EXPECT_EQ(ticks, p.ticksAfter) << "at " << p.now;
    }
    timer.SetEnabled(false);
    timer.Poll(1.0);
    EXPECT_EQ(ticks, 4);
}

TEST_F(FormsTest, AltF4IsRefusedOncePerPressAndALaterCloseGoesThrough)
{
    TForm1 form;
    TShiftState alt;
    alt.alt = true;
    for (int press = 0; press < 2; ++press) {
        form.DispatchKeyDown(VK_F4, alt);
        EXPECT_FALSE(form.Closed()) << "press " << press;
        EXPECT_EQ(form.Tag, 0);
    }
    form.Close();
    EXPECT_TRUE(form.Closed());
    EXPECT_FALSE(sceneRunning);
}

TEST_F(FormsTest, EscapeRaisesTheQuitRequestByKeyAndByCharacter)
{
    TForm1 form;
    quitRequested = false;
    form.DispatchKeyDown(VK_ESCAPE, TShiftState{});
    EXPECT_TRUE(quitRequested);
    quitRequested = false;
    form.DispatchKeyPress(27);
    EXPECT_TRUE(quitRequested);
    quitRequested = false;
}

TEST_F(FormsTest, QDoesNotQuitAndF11TogglesTheDesktopsFullScreen)
{
    TForm1 form;
    quitRequested = false;
    form.DispatchKeyDown('Q', TShiftState{});
    form.DispatchKeyPress('q');
    EXPECT_FALSE(quitRequested);
    EXPECT_FALSE(form.Closed());
    for (bool expected : {true, false, true}) {
        form.DispatchKeyDown(VK_F11, TShiftState{});
        EXPECT_EQ(form.DesktopFullScreen, expected);
    }
}

TEST_F(FormsTest, FullScreenFallsBackToTheDesktopsOwnWhereThe800By600ModeIsMissing)
{
    // The headless display has the size of its surface and no other mode.
    struct {
        int displayWidth, displayHeight;
        bool desktopFullScreen;
    } cases[] = {{800, 600, false}, {1920, 1080, true}};
    std::vector<std::string> boxes;
    for (const auto& c : cases) {
        HeadlessOptions options;
        options.width = c.displayWidth;
        options.height = c.displayHeight;
        options.onMessageBox = [&](const char* text, const char* caption) {
            boxes.push_back(std::string(caption) + ": " + text);
        };
        UseHeadlessBackend(options);
        boxes.clear();
        Application->Terminated = false;
        TForm1 form;
        form.SwitchDisplayMode();
        EXPECT_EQ(form.DesktopFullScreen, c.desktopFullScreen) << c.displayWidth;
        EXPECT_EQ(boxes, c.desktopFullScreen ? std::vector<std::string>{"Error: Display Mode Not Compatible"}
                                             : std::vector<std::string>{})
            << c.displayWidth;
        EXPECT_FALSE(Application->Terminated) << "the show goes on, " << c.displayWidth;
        // F11 leaves a switched display mode alone, and toggles the desktop's full screen.
        form.DispatchKeyDown(VK_F11, TShiftState{});
        EXPECT_EQ(form.DesktopFullScreen, false) << c.displayWidth;
    }
    UseHeadlessBackend(HeadlessOptions{});
}

}  // namespace
