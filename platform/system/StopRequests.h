// StopRequests — the requests to stop that come from outside the program: SIGINT, SIGTERM and
// SIGHUP on POSIX; on Windows the console's events (Ctrl+C as SIGINT, the console's closing as
// SIGHUP, Ctrl+Break, log-off and shut-down as SIGTERM). One policy for every program: a request
// its caller had it ignore stays ignored (nohup ignores SIGHUP; a script's background job
// SIGINT), and every other one is caught. A program that ends in order on a request, but not at
// any cost, gives that ending a grace time: a second request, or the grace running out, ends the
// process at once with the conventional 128 + n.
#pragma once

#include <signal.h>

// SIGHUP's number where the system has none (Windows), so that every system can name it.
#ifdef SIGHUP
constexpr int stopSignalHangUp = SIGHUP;
#else
constexpr int stopSignalHangUp = 1;
#endif

// From now on a stop request calls onStop(SIGINT, SIGTERM or SIGHUP), on a thread of the
// system's choice on Windows, in a signal handler elsewhere: onStop may only set flags and end
// the process (_exit). System calls in progress carry on.
void CatchStopRequests(void (*onStop)(int signal));
// "SIGINT", "SIGTERM", "SIGHUP"; "signal N" for any other.
const char* StopRequestName(int signal);

// The policy of a program that ends in order: from now on the first request is noted (see
// StopRequested) and its ending gets graceSeconds (at least 1); a second request, or the grace
// running out, ends the process at once with 128 + n.
void CatchStopRequestsWithGrace(unsigned graceSeconds);
// The first request's signal since CatchStopRequestsWithGrace; 0 while none came.
int StopRequested();

// Ends the process with code once seconds (at least 1) have passed, unless the grace is set anew
// or cancelled before: through SIGALRM on POSIX (whose handler this takes), on a sleeping thread
// on Windows. Safe to call from onStop.
void EndAfterGrace(unsigned seconds, int code);
void CancelGrace();
