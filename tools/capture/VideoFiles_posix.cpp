// VideoFiles on POSIX: mkostemp, a file in memory for the log, rename and link. See VideoFiles.h.
#include "VideoFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Report.h"

// A new empty file beside path, named after it and this process, unique
// (.NAME.KIND.PID.XXXXXX); empty string with a message on failure.
std::string MakeTemporary(const std::string& path, const char* what, std::string& error)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name = dir + "/." + base + "." + what + "." + std::to_string(getpid()) + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write beside " + path + ": " + std::strerror(errno);
        return "";
    }
    close(fd);
    return buffer.data();
}

// Temporaries that a capture to the same destination left when it was killed (SIGKILL, a power
// cut): ours by their name, by their owner being us, and by the process named in them being
// gone. Anything else, a live capture's files included, stays.
void RemoveLeftTemporaries(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* folder = opendir(dir.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        const long owner = OwnerOfTemporary(name, base);
        if (owner <= 0 || owner == getpid()) continue;
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string file = dir + "/" + name;
        struct stat st;
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) continue;
        if (unlink(file.c_str()) == 0) Report("removed %s, left by an earlier capture (process %ld) that was killed",
                                              file.c_str(), long(owner));
    }
    closedir(folder);
}

void RemoveIfSet(std::string& name)
{
    if (!name.empty()) unlink(name.c_str());
    name.clear();
}

// The encoder's messages: a file in memory, read back when it fails.
int OpenLog()
{
    return memfd_create("ffmpeg-messages", MFD_CLOEXEC);
}


std::string ReadLog(int fd)
{
    std::string log;
    char chunk[4096];
    ssize_t n;
    off_t at = 0;
    while ((n = pread(fd, chunk, sizeof chunk, at)) > 0) {
        log.append(chunk, size_t(n));
        at += n;
    }
    return log;
}

void EmptyLog(int fd)
{
    ftruncate(fd, 0);
}

int OpenToWrite(const std::string& name)
{
    return open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
}

// The finished file takes the destination's name (replacing what was there).
bool PutInPlace(const std::string& from, const std::string& to)
{
    // mkstemp made the file private; the video gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(from.c_str(), 0666 & ~mask);
    return rename(from.c_str(), to.c_str()) == 0;
}

bool HasBytes(const std::string& name)
{
    struct stat st;
    return stat(name.c_str(), &st) == 0 && st.st_size > 0;
}

// Gives the file the free name `to` (never overwriting), else leaves it where it is; returns
// where it is, readable by anyone.
std::string KeepUnder(const std::string& from, const std::string& to)
{
    std::string kept = from;
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        kept = to;
    }
    chmod(kept.c_str(), 0644);
    return kept;
}
