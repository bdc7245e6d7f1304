// Environment on POSIX. See Environment.h.
#include "Environment.h"

#include <cstdlib>

void SetEnvironment(const char* name, const char* value)
{
    if (value) setenv(name, value, 1);
    else unsetenv(name);
}
