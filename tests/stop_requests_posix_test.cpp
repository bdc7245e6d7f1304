// Stop requests on POSIX: SIGINT, SIGTERM and SIGHUP reach the program's handler, except one its
// caller had it ignore, which stays ignored. Each case runs in a process of its own, which sets
// the signal's disposition as its caller would have, catches the requests, and raises it.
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

TEST(StopRequestsTest, EachRequestHasItsName)
{
    EXPECT_STREQ(StopRequestName(SIGINT), "SIGINT");
    EXPECT_STREQ(StopRequestName(SIGTERM), "SIGTERM");
    EXPECT_STREQ(StopRequestName(SIGHUP), "SIGHUP");
    EXPECT_STREQ(StopRequestName(SIGUSR1), ("signal " + std::to_string(SIGUSR1)).c_str());
}

}  // namespace
