// RegularFile on POSIX: open without blocking, then fstat. See RegularFile.h.
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

struct RegularFile {
    int fd = -1;
};

namespace {

// What a file that is not a regular one is, in words.
const char* NotRegular(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "a device, not a regular file";
    if (S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

}  // namespace

RegularFile* OpenRegularFile(const char* path, uint64_t& size, std::string& why)
{
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) why = std::strerror(errno);
    else if (fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) why = NotRegular(st.st_mode);
    if (!why.empty()) {
        if (fd >= 0) close(fd);
        return nullptr;
    }
    size = uint64_t(st.st_size);
    return new RegularFile{fd};
}

long long ReadRegularFile(RegularFile* file, uint8_t* into, size_t size, std::string& why)
{
    for (;;) {
        const ssize_t n = read(file->fd, into, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::strerror(errno);
        return n;
    }
}

void CloseRegularFile(RegularFile* file)
{
    close(file->fd);
    delete file;
}
