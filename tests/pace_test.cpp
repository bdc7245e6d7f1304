// pace_test — the player's pace: the whole ticks since the show's first frame, how many frames
// a timer tick is due to play given those and the frames played; and a simulated machine that
// keeps up, ones that are too slow, and one that stalls, each against the 10 ms ticks of the music.
#include <gtest/gtest.h>

#include <algorithm>

#include "Show.h"
#include "Unit2.h"

using namespace platform;

namespace {

struct PaceCase {
    const char* what;
    long elapsedTicks, framesPlayed;
    int expected;
};

class FramesToPlayTable : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramesToPlayTable, PlaysTheMissedFrames)
{
    const PaceCase& c = GetParam();
    EXPECT_EQ(FramesToPlay(c.elapsedTicks, c.framesPlayed), c.expected) << c.what;
}

void PrintTo(const PaceCase& c, std::ostream* os)
{
    *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramesToPlayTable,
    ::testing::Values(PaceCase{"the show's first frame", 0, 0, 1},
                      PaceCase{"on time", 500, 500, 1},
                      PaceCase{"ahead (a tick came early): still one frame", 498, 500, 1},
                      PaceCase{"one tick late: let be", 501, 500, 1},
                      PaceCase{"two ticks late: the two missed and this one", 502, 500, 3},
                      PaceCase{"nine late: all ten", 509, 500, 10},
                      PaceCase{"a stall: every frame due, however many", 900, 500, 401}));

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
// clippedMs, polled as the message loop polls the 10 ms timer (a late tick is not repeated),
// playing each tick as the render tick does: the frames due, the missed ones while the catch-up
// goes on, the newest in full.
struct Played {
    long frames = 0, drawnInFull = 0;
    double seconds = 0.0;
    long worstLag = 0;       // frames behind the music at any tick, after it played
    double longestTick = 0;  // seconds, the stall itself left out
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
        const double tickBegan = now;
        int frames = FramesToPlay(ElapsedTicks(now - start), p.frames);
        if (frames > showFrames - p.frames) frames = int(showFrames - p.frames);
        for (int i = 1; i < frames && CatchUpGoesOn(now - tickBegan); ++i) {
            now += clippedMs / 1000.0;
            ++p.frames;
        }
        now += fullMs / 1000.0;
        ++p.frames;
        ++p.drawnInFull;
        p.longestTick = std::max(p.longestTick, now - tickBegan);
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

TEST(Pace, SlowMachinesStayWithTheMusicDrawingFewerFrames)
{
    // A full frame of 25 ms (today's pace at one frame a tick would take 360 s for the 144 s
    // show), and one of 150 ms: fewer than ten drawn frames a second, a phone at its full size.
    struct Case {
        double fullMs, clippedMs;
    } cases[] = {{25.0, 2.0}, {150.0, 2.0}, {150.0, 6.0}};
    for (const Case& c : cases) {
        const Played p = PlayShow(showFrameCount, c.fullMs, c.clippedMs);
        SCOPED_TRACE(testing::Message() << c.fullMs << " ms a full frame, " << c.clippedMs << " ms a skipped one");
        // Behind the music by little more than a tick's length once the skipped frames just make
        // up for it (the full frame and the catch-up before it), all the show long; done with it.
        const double tickMs = (c.fullMs - c.clippedMs) / (1.0 - c.clippedMs / 10.0);
        const long lagBound = long(tickMs * 1.1 / 10.0) + 3;
        EXPECT_LE(p.worstLag, lagBound);
        EXPECT_NEAR(p.seconds, showFrameCount * showTickSeconds, lagBound * showTickSeconds);
        EXPECT_LT(p.drawnInFull, long(showFrameCount * 10.0 / c.fullMs) + 10);
    }
}

TEST(Pace, AStallIsMadeUpWithEachTicksCatchUpBoundedInTime)
{
    // Half a second lost at 30 s is made up in a tick; five seconds over several, no tick's
    // catch-up taking much over its bound, so the picture and the keys go on meanwhile.
    struct Case {
        double stallMs;
        long fewestDrawnInFull;
    } cases[] = {{500.0, showFrameCount - 60}, {5000.0, showFrameCount - 560}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stallMs << " ms stall");
        const Played p = PlayShow(showFrameCount, 6.0, 1.0, 30000.0, c.stallMs);
        EXPECT_NEAR(p.seconds, showFrameCount * showTickSeconds, 0.02);
        EXPECT_GE(p.worstLag, long(c.stallMs / 10.0));
        EXPECT_LT(p.drawnInFull, showFrameCount);
        EXPECT_GT(p.drawnInFull, c.fewestDrawnInFull);
        EXPECT_LE(p.longestTick, maxCatchUpSeconds + 0.008);
    }
}

}  // namespace
