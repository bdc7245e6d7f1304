// The form layer's window timer and the demo window's refusal of Alt+F4.
#include <gtest/gtest.h>

#include "Backend.h"
#include "DemoState.h"
#include "Forms.h"
#include "Unit2.h"

namespace {

class FormsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetBackend(CreateHeadlessBackend(HeadlessOptions{})); }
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

}  // namespace
