// Console — the terminal or console the program was started from.
#pragma once

bool StandardErrorIsTerminal();
// On Windows, a window program started from a console writes its standard output and error
// there (those not already redirected); elsewhere nothing to do.
void WriteToStartingConsole();
