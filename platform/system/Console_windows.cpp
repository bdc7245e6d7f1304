// Console on Windows: a window program has none of its own. See Console.h.
#include "Console.h"

#include <windows.h>
#include <io.h>

#include <cstdio>

bool StandardErrorIsTerminal()
{
    return _isatty(2) != 0;
}

void WriteToStartingConsole()
{
    // A window program gets no console: started from one, its output would go nowhere unless
    // redirected. Streams already going somewhere (a file, a pipe) stay where they are.
    const bool outFree = _fileno(stdout) < 0 || _get_osfhandle(_fileno(stdout)) < 0;
    const bool errFree = _fileno(stderr) < 0 || _get_osfhandle(_fileno(stderr)) < 0;
    if ((!outFree && !errFree) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (outFree) std::freopen("CONOUT$", "w", stdout);
    if (errFree) std::freopen("CONOUT$", "w", stderr);
}
