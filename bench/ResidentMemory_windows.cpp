// ResidentMemory on Windows: the working set is the resident memory. See ResidentMemory.h.
#include "ResidentMemory.h"

#include <windows.h>
#include <psapi.h>

long ResidentKiB(bool peak)
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return long((peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize) / 1024);
}
