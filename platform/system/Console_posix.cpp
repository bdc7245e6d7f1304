// Console on POSIX: a program's output goes where its caller sent it. See Console.h.
#include "Console.h"

#include <unistd.h>

bool StandardErrorIsTerminal()
{
    return isatty(2) != 0;
}

void WriteToStartingConsole() {}
