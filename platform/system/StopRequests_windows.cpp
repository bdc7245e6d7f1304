// StopRequests on Windows: the console's control handler, which the system calls on a thread of
// its own. See StopRequests.h.
#include "StopRequests.h"

#include <windows.h>

namespace {

void (*stopHandler)(int) = nullptr;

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
