// DataFile — reading a data file whole. See DataFile.h.
#include "DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// What a file that is not a regular one is, in words.
const char* NotRegular(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

std::string SizeInMiB(size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

bool ReadDataFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes, std::string* problem)
{
    bytes.clear();
    std::string why;
    if (!path) {
        why = "no file name";
    } else {
        // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
        int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd < 0) why = std::strerror(errno);
        else if (fstat(fd, &st) != 0) why = std::strerror(errno);
        else if (!S_ISREG(st.st_mode)) why = NotRegular(st.st_mode);
        else if (st.st_size == 0) why = "empty";
        else if (uint64_t(st.st_size) > maxBytes) why = "larger than " + SizeInMiB(maxBytes);
        else {
            bytes.resize(size_t(st.st_size));
            size_t done = 0;
            while (done < bytes.size()) {
                ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) why = std::strerror(errno);
                if (n <= 0) break;
                done += size_t(n);
            }
            // A file that shrank meanwhile is cut off; one that grew is read as it was.
            if (why.empty() && done != bytes.size()) why = "it shrank while it was read";
        }
        if (fd >= 0) close(fd);
    }
    if (why.empty()) return true;
    bytes.clear();
    if (problem) *problem = why;
    return false;
}
