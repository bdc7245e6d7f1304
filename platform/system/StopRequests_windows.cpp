// StopRequests on Windows: the console's control handler, which the system calls on a thread of
// its own, and the grace time on a thread that sleeps. See StopRequests.h.
#include "StopRequests.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

void (*stopHandler)(int) = nullptr;

// Each grace set or cancelled is a new round; a sleeper whose round has passed ends nothing.
std::atomic<unsigned> graceRound{0};

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    if (!stopHandler) return FALSE;
    stopHandler(event == CTRL_C_EVENT ? SIGINT : event == CTRL_CLOSE_EVENT ? stopSignalHangUp : SIGTERM);
    return TRUE;
}

}  // namespace

void CatchStopRequests(void (*onStop)(int signal))
{
    // A process its caller started with Ctrl+C ignored (a new process group) keeps ignoring it:
    // the system does not call the handler for it while that flag stands, and it is left as is.
    stopHandler = onStop;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void EndAfterGrace(unsigned seconds, int code)
{
    const unsigned round = ++graceRound;
    std::thread([seconds, code, round] {
        ::Sleep((seconds > 0 ? seconds : 1) * 1000);
        if (graceRound == round) std::_Exit(code);
    }).detach();
}

void CancelGrace()
{
    ++graceRound;
}
