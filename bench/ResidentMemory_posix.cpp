// ResidentMemory on Linux: VmRSS, and getrusage's peak. See ResidentMemory.h.
#include "ResidentMemory.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

long ResidentKiB(bool peak)
{
    if (peak) {
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        // On Linux ru_maxrss is already in KiB.
        return usage.ru_maxrss;
    }
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
    std::fclose(f);
    return kib;
}
