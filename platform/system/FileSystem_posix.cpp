// FileSystem on POSIX: paths are bytes, passed as they are. See FileSystem.h.
#include "FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

std::string CurrentFolder()
{
    // A path longer than this buffer makes getcwd fail, and the result is then empty.
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

bool EnterFolder(const std::string& path)
{
    return chdir(path.c_str()) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path)
{
    // The 0777 permissions are reduced by the process's umask.
    return mkdir(path.c_str(), 0777) == 0;
}

bool IsAbsolutePath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

FILE* OpenFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

std::string ExecutablePath()
{
    char exe[4096];
    // readlink writes no terminating zero, so n is taken as the length; where /proc/self/exe is
    // absent, n is -1 and the result is empty.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::string(exe, size_t(n)) : std::string();
}

std::string PathInFolder(const std::string& folder, const std::string& path)
{
    // Joins with one slash: "/home/a" and "b.mp4" give "/home/a/b.mp4".
    return folder + "/" + path;
}
