// Environment — the test's environment variables. See Environment.h.
#include "Environment.h"

#include <cstdlib>

void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    // The C runtime passes it on to the process's own environment block; empty removes it.
    _putenv_s(name, value ? value : "");
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}
