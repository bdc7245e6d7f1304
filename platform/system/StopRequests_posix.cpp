// StopRequests on POSIX: signal handlers. See StopRequests.h.
#include "StopRequests.h"

#include <initializer_list>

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
