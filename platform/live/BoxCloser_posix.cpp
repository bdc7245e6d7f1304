// BoxCloser on POSIX systems: SDL shows the box from a child process (a fork on X11, zenity on
// Wayland) and waits for it: ended, the child takes its window with it and the wait returns.
// The children there were before the box are not the box's. See BoxCloser.h.
#include "BoxCloser.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

std::vector<long> Children()
{
    std::vector<long> children;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc) return children;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end) continue;
        char path[64], stat[512] = {};
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* file = std::fopen(path, "r");
        if (!file) continue;
        const size_t n = std::fread(stat, 1, sizeof stat - 1, file);
        std::fclose(file);
        stat[n] = '\0';
        // pid (name) state ppid ...: the name may hold anything, so read after its last ')'.
        const char* afterName = std::strrchr(stat, ')');
        char state = 0;
        long parent = 0;
        if (afterName && std::sscanf(afterName + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

}  // namespace

BoxCloser::BoxCloser() : before(Children()) {}

void BoxCloser::CloseBoxes() const
{
    for (long child : Children())
        if (std::find(before.begin(), before.end(), child) == before.end()) kill(pid_t(child), SIGKILL);
}

}  // namespace platform
