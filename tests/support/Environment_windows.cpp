// Environment on Windows. See Environment.h.
#include "Environment.h"

#include <cstdlib>

void SetEnvironment(const char* name, const char* value)
{
    // The C runtime passes it on to the process's own environment block; empty removes it.
    _putenv_s(name, value ? value : "");
}
