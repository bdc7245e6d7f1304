// StopRequests on POSIX: signal handlers, and the grace time through alarm. See StopRequests.h.
#include "StopRequests.h"

#include <unistd.h>

#include <initializer_list>

namespace {

volatile sig_atomic_t graceCode = 0;

void OnGraceOver(int)
{
    _exit(graceCode);
}

}  // namespace

void CatchStopRequests(void (*onStop)(int signal))
{
    struct sigaction stop {};
    stop.sa_handler = onStop;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        // A signal the caller told us to ignore (nohup, a background job) stays ignored.
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(number, &stop, nullptr);
    }
}

void EndAfterGrace(unsigned seconds, int code)
{
    graceCode = code;
    struct sigaction over {};
    over.sa_handler = OnGraceOver;
    over.sa_flags = SA_RESTART;
    sigemptyset(&over.sa_mask);
    sigaction(SIGALRM, &over, nullptr);
    alarm(seconds > 0 ? seconds : 1);
}

void CancelGrace()
{
    alarm(0);
}
