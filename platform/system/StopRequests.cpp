// StopRequests — the names of the requests, the same on every system. See StopRequests.h.
#include "StopRequests.h"

#include <cstdio>

const char* StopRequestName(int signal)
{
    if (signal == SIGINT) return "SIGINT";
    if (signal == SIGTERM) return "SIGTERM";
    if (signal == stopSignalHangUp) return "SIGHUP";
    static char other[24];
    std::snprintf(other, sizeof other, "signal %d", signal);
    return other;
}
