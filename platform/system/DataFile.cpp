// DataFile — reading a data file whole. See DataFile.h.
#include "DataFile.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <algorithm>

#include "Utf16Text_windows.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string SizeInMiB(size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

#ifdef _WIN32

namespace {

// The system's own words for its last error.
std::string LastError()
{
    return platform::SystemErrorText(GetLastError());
}

}  // namespace

bool ReadDataFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes, std::string* problem)
{
    bytes.clear();
    std::string why;
    if (!path) {
        why = "no file name";
    } else {
        // The same checks as elsewhere: a disk file (not a folder, a pipe or a device), not empty,
        // within the cap; a pipe is never waited on.
        const std::wstring name = platform::WideText(path);
        const DWORD attributes = GetFileAttributesW(name.c_str());
        HANDLE file = INVALID_HANDLE_VALUE;
        LARGE_INTEGER size{};
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            why = "a directory, not a file";
        else if ((file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) == INVALID_HANDLE_VALUE)
            why = LastError();
        else if (GetFileType(file) != FILE_TYPE_DISK) why = "a device or a pipe, not a regular file";
        else if (!GetFileSizeEx(file, &size)) why = LastError();
        else if (size.QuadPart == 0) why = "empty";
        else if (uint64_t(size.QuadPart) > maxBytes) why = "larger than " + SizeInMiB(maxBytes);
        else {
            bytes.resize(size_t(size.QuadPart));
            size_t done = 0;
            while (done < bytes.size()) {
                DWORD n = 0;
                const DWORD want = DWORD(std::min<size_t>(bytes.size() - done, size_t(1) << 30));
                if (!ReadFile(file, bytes.data() + done, want, &n, nullptr)) why = LastError();
                if (!why.empty() || n == 0) break;
                done += n;
            }
            if (why.empty() && done != bytes.size()) why = "it shrank while it was read";
        }
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    if (why.empty()) return true;
    bytes.clear();
    if (problem) *problem = why;
    return false;
}

#else

namespace {

// What a file that is not a regular one is, in words.
const char* NotRegular(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "a device, not a regular file";
#ifdef S_ISBLK
    if (S_ISBLK(mode)) return "a device, not a regular file";
#endif
#ifdef S_ISSOCK
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
#endif
    return "not a regular file";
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

#endif
