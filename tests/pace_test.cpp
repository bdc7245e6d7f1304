// pace_test — the player's pace: the whole ticks since the show's first frame, how many frames
// a timer tick plays given those and the frames played; and a simulated machine that keeps up,
// one that is too slow, and one that stalls, each against the 10 ms ticks of the music.
#include <gtest/gtest.h>


#include "Show.h"
#include "Unit2.h"

using namespace platform;

namespace {

struct PaceCase {
    const char* what;
    long elapsedTicks, framesPlayed;
    int cap, expected;
};

class FramesToPlayTable : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramesToPlayTable, PlaysTheMissedFramesUpToTheCap)
{
    const PaceCase& c = GetParam();
    EXPECT_EQ(FramesToPlay(c.elapsedTicks, c.framesPlayed, c.cap), c.expected) << c.what;
}

void PrintTo(const PaceCase& c, std::ostream* os)
{
    *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramesToPlayTable,
    ::testing::Values(PaceCase{"the show's first frame", 0, 0, 10, 1},
                      PaceCase{"on time", 500, 500, 10, 1},
                      PaceCase{"ahead (a tick came early): still one frame", 498, 500, 10, 1},
                      PaceCase{"one tick late: let be", 501, 500, 10, 1},
                      PaceCase{"two ticks late: the two missed and this one", 502, 500, 10, 3},
                      PaceCase{"nine late: all ten", 509, 500, 10, 10},
                      PaceCase{"a stall: no more than the cap", 900, 500, 10, 10},
                      PaceCase{"a cap below one still plays the frame", 900, 500, 0, 1}));

TEST(Pace, ElapsedTicksCountsWholeTicksAndTakesAHairShortAsTheTick)
{
    struct Case {
        double seconds;
        long ticks;
    } cases[] = {
        {0.0, 0},      {0.0099, 0},   {0.0099999999, 1}, {0.01, 1},  {0.015, 1},
        {0.03, 3},     {0.1 + 0.2, 30}, {0.07, 7},       {1.0, 100}, {showFrameCount * showTickSeconds, showFrameCount},
    };
    for (const Case& c : cases) EXPECT_EQ(ElapsedTicks(c.seconds), c.ticks) << c.seconds << " s";
    // Summed as a clock sums them: a thousand ticks of 10 ms are a thousand ticks.
    double sum = 0.0;
    for (int i = 0; i < 1000; ++i) sum += showTickSeconds;
    EXPECT_EQ(ElapsedTicks(sum), 1000);
}

// A machine whose full frame takes fullMs and a frame through the one-pixel scissor takes
// clippedMs, polled as the message loop polls the 10 ms timer (a late tick is not repeated).
struct Played {
    long frames = 0, drawnInFull = 0;
    double seconds = 0.0;
    long worstLag = 0;  // frames behind the music at any tick, after it played
};

Played PlayShow(long showFrames, double fullMs, double clippedMs, double stallAtMs = -1, double stallMs = 0)
{
    Played p;
    double now = 0.0, due = 0.0;
    const double start = 0.0;
    while (p.frames < showFrames) {
        if (now < due) now = due;  // the loop waits for the timer
        due += showTickSeconds;
        if (due <= now) due = now + showTickSeconds;
        int frames = FramesToPlay(ElapsedTicks(now - start), p.frames, maxFramesPerTick);
        if (frames > showFrames - p.frames) frames = int(showFrames - p.frames);
        p.frames += frames;
        p.drawnInFull += 1;
        now += ((frames - 1) * clippedMs + fullMs) / 1000.0;
        if (stallAtMs >= 0 && now * 1000.0 >= stallAtMs) {
            now += stallMs / 1000.0;
            stallAtMs = -1;
        }
        const long lag = ElapsedTicks(now) + 1 - p.frames;
        if (lag > p.worstLag) p.worstLag = lag;
    }
    p.seconds = now;
    return p;
}

TEST(Pace, AMachineThatKeepsUpDrawsEveryFrameOncePerTick)
{
    const Played p = PlayShow(showFrameCount, 6.0, 1.0);
    EXPECT_EQ(p.drawnInFull, showFrameCount);
    EXPECT_NEAR(p.seconds, showFrameCount * showTickSeconds, 0.02);
}

TEST(Pace, ASlowMachineStaysWithTheMusicDrawingFewerFrames)
{
    // 25 ms a full frame: today's pace would take 360 s for the 144 s show.
    const Played p = PlayShow(showFrameCount, 25.0, 2.0);
    EXPECT_NEAR(p.seconds, showFrameCount * showTickSeconds, 0.1);
    EXPECT_LE(p.worstLag, 5);  // within 50 ms of the music throughout
    EXPECT_LT(p.drawnInFull, showFrameCount / 2);
    EXPECT_GT(p.drawnInFull, showFrameCount / 4);
}

TEST(Pace, AStallIsMadeUpTenFramesATick)
{
    // Half a second lost at 30 s: caught up at most ten frames a tick, never all at once.
    const Played p = PlayShow(showFrameCount, 6.0, 1.0, 30000.0, 500.0);
    EXPECT_NEAR(p.seconds, showFrameCount * showTickSeconds, 0.02);
    EXPECT_GE(p.worstLag, 50);
    EXPECT_LT(p.drawnInFull, showFrameCount);
    EXPECT_GT(p.drawnInFull, showFrameCount - 60);
}

}  // namespace
