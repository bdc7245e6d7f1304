// StopRequests — the names of the requests and the ending with a grace time, the same on every
// system. See StopRequests.h.
#include "StopRequests.h"

#include <cstdio>
#include <cstdlib>

namespace {

volatile sig_atomic_t firstRequest = 0;
volatile sig_atomic_t graceSeconds = 1;

// In a signal handler on POSIX: only flags, the alarm and the ending.
void OnRequestWithGrace(int signal)
{
    if (firstRequest) std::_Exit(128 + signal);
    firstRequest = signal;
    EndAfterGrace(unsigned(graceSeconds), 128 + signal);
}

}  // namespace

void CatchStopRequestsWithGrace(unsigned seconds)
{
    graceSeconds = sig_atomic_t(seconds > 0 ? seconds : 1);
    CatchStopRequests(OnRequestWithGrace);
}

int StopRequested()
{
    return firstRequest;
}

const char* StopRequestName(int signal)
{
    if (signal == SIGINT) return "SIGINT";
    if (signal == SIGTERM) return "SIGTERM";
    if (signal == stopSignalHangUp) return "SIGHUP";
    static char other[24];
    std::snprintf(other, sizeof other, "signal %d", signal);
    return other;
}
