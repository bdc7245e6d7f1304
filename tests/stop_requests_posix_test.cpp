// Stop requests on POSIX: SIGINT, SIGTERM and SIGHUP reach the program's handler, except one its
// caller had it ignore, which stays ignored. Each case runs in a process of its own, which sets
// the signal's disposition as its caller would have, catches the requests, and raises it.
// A program that ends in order gets a grace time for it: a second request, or the grace running
// out, ends the process at once with 128 + n.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>

#include "ChildProcess.h"
#include "StopRequests.h"

namespace {

volatile sig_atomic_t stopped = 0;

void OnStop(int signal)
{
    stopped = signal;
}

void OnOther(int) {}

enum class Before { byDefault, ignored, handled };

TEST(StopRequestsTest, EveryRequestIsCaughtUnlessItsCallerIgnoredIt)
{
    const struct {
        int signal;
        Before before;
        bool caught;
    } cases[] = {
        {SIGINT, Before::byDefault, true},  {SIGTERM, Before::byDefault, true}, {SIGHUP, Before::byDefault, true},
        // nohup ignores SIGHUP, a script's background job SIGINT: so they stay.
        {SIGINT, Before::ignored, false},   {SIGTERM, Before::ignored, false},  {SIGHUP, Before::ignored, false},
        // A handler of the caller's own (none of ours) gives way.
        {SIGINT, Before::handled, true},    {SIGHUP, Before::handled, true},
    };
    for (const auto& c : cases) {
        const ChildOutcome outcome = RunInChild([&] {
            if (c.before != Before::byDefault) signal(c.signal, c.before == Before::ignored ? SIG_IGN : OnOther);
            CatchStopRequests(OnStop);
            raise(c.signal);
            WriteChildReport(stopped == c.signal ? "caught" : stopped ? "caught another" : "not caught");
        });
        const std::string expected = c.caught ? "caught" : "not caught";
        EXPECT_EQ(outcome.exitCode, 0) << StopRequestName(c.signal) << ": " << outcome.errors;
        EXPECT_EQ(outcome.report, expected) << StopRequestName(c.signal) << ", before "
                                            << (c.before == Before::ignored ? "ignored" : "not ignored");
    }
}

enum class Then { endsInOrder, secondRequest, graceRunsOut, graceCancelled, graceSetAnew };

TEST(StopRequestsTest, AnOrderlyEndingEndsAtOnceOnASecondRequestOrWhenOverdue)
{
    constexpr int codeSetAnew = 77;
    const struct {
        int signal;
        Then then;
        int second;  // the second request's signal
        int exitCode;
        const char* report;
    } cases[] = {
        // The first request is only noted: the program ends in its own time, as it chooses.
        {SIGINT, Then::endsInOrder, 0, 0, "noted"},
        {SIGHUP, Then::endsInOrder, 0, 0, "noted"},
        // The second ends the process there and then, with its own number.
        {SIGINT, Then::secondRequest, SIGINT, 128 + SIGINT, "noted"},
        {SIGTERM, Then::secondRequest, SIGTERM, 128 + SIGTERM, "noted"},
        {SIGHUP, Then::secondRequest, SIGHUP, 128 + SIGHUP, "noted"},
        {SIGINT, Then::secondRequest, SIGTERM, 128 + SIGTERM, "noted"},
        {SIGINT, Then::graceRunsOut, 0, 128 + SIGINT, "noted"},
        {SIGTERM, Then::graceRunsOut, 0, 128 + SIGTERM, "noted"},
        {SIGTERM, Then::graceCancelled, 0, 0, "noted, went on"},
        // A grace set again (once a message box let go of the main thread) counts anew.
        {SIGTERM, Then::graceSetAnew, 0, codeSetAnew, "noted"},
    };
    for (const auto& c : cases) {
        const ChildOutcome outcome = RunInChild([&] {
            CatchStopRequestsWithGrace(1);
            raise(c.signal);
            if (StopRequested() != c.signal) {
                WriteChildReport("not noted");
                return;
            }
            WriteChildReport("noted");
            switch (c.then) {
            case Then::endsInOrder: return;
            case Then::secondRequest:
                // Nothing after it: the grace must not be what ends the process.
                raise(c.second);
                WriteChildReport(", went on");
                return;
            case Then::graceRunsOut: break;
            case Then::graceCancelled: CancelGrace(); break;
            case Then::graceSetAnew: EndAfterGrace(1, codeSetAnew); break;
            }
            // Long past the grace: a grace that ends the process ends this wait.
            for (int second = 0; second < 3; ++second) sleep(1);
            WriteChildReport(", went on");
        });
        EXPECT_EQ(outcome.exitCode, c.exitCode) << StopRequestName(c.signal) << " case " << int(c.then) << ": "
                                                << outcome.errors;
        EXPECT_EQ(outcome.report, c.report) << StopRequestName(c.signal) << " case " << int(c.then);
    }
}

TEST(StopRequestsTest, EachRequestHasItsName)
{
    EXPECT_STREQ(StopRequestName(SIGINT), "SIGINT");
    EXPECT_STREQ(StopRequestName(SIGTERM), "SIGTERM");
    EXPECT_STREQ(StopRequestName(SIGHUP), "SIGHUP");
    EXPECT_STREQ(StopRequestName(SIGUSR1), ("signal " + std::to_string(SIGUSR1)).c_str());
}

}  // namespace
