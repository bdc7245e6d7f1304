// Report — the programs' own lines on standard error. See Report.h.
#include "Report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
const char* programName = "tarnis";
}

void SetProgramName(const char* name)
{
    if (name && *name) programName = name;
}

const char* ProgramName()
{
    return programName;
}

void Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string line = std::string(programName) + ": ";
    if (length > 0) {
        const size_t start = line.size();
        line.resize(start + size_t(length) + 1);
        std::vsnprintf(&line[start], size_t(length) + 1, format, again);
        line.resize(start + size_t(length));
    }
    va_end(again);
    line += '\n';
    // One write, so that lines from two threads never interleave.
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}
