// ResidentMemory — how much of this process is in memory, for the benchmarks' reports.
#pragma once

// KiB resident now, or with peak the most there has been; 0 when it cannot be had.
long ResidentKiB(bool peak = false);
