// VideoFiles on Windows: the wide calls, a temporary file that goes when closed for the log.
// See VideoFiles.h.
#include "VideoFiles.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Report.h"
#include "Utf16Text_windows.h"

// A new empty file beside path, named after it, unique; empty string with a message on failure.
std::string MakeTemporary(const std::string& path, const char* what, std::string& error)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06lx", (GetTickCount() * 2654435761ul + attempt * 7919ul +
                                                       GetCurrentProcessId()) & 0xfffffful);
        const std::string name = dir + "/." + base + "." + what + "." + std::to_string(GetCurrentProcessId()) + "." + suffix;
        HANDLE file = CreateFileW(WideText(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return name;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    error = "cannot write beside " + path + ": " + std::strerror(EACCES);
    return "";
}

void RemoveIfSet(std::string& name)
{
    if (!name.empty()) DeleteFileW(WideText(name).c_str());
    name.clear();
}

// Temporaries that a capture to the same destination left when it was ended by force: ours by
// their name, and by the process named in them being gone.
void RemoveLeftTemporaries(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WideText(dir + "/." + base + ".*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Utf8Text(found.cFileName);
        const long owner = OwnerOfTemporary(name, base);
        if (owner <= 0 || DWORD(owner) == GetCurrentProcessId()) continue;
        if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(owner))) {
            CloseHandle(process);
            continue;
        }
        const std::string file = dir + "/" + name;
        if (DeleteFileW(WideText(file).c_str()))
            Report("removed %s, left by an earlier capture (process %ld) that was killed", file.c_str(), long(owner));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The encoder's messages: a temporary file that goes when closed, read back when it fails.
int OpenLog()
{
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"ffm", 0, name)) return -1;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    return _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
}


std::string ReadLog(int fd)
{
    std::string log;
    char chunk[4096];
    int n;
    _lseeki64(fd, 0, SEEK_SET);
    while ((n = _read(fd, chunk, sizeof chunk)) > 0) log.append(chunk, size_t(n));
    return log;
}

void EmptyLog(int fd)
{
    _chsize_s(fd, 0);
    _lseeki64(fd, 0, SEEK_SET);
}

int OpenToWrite(const std::string& name)
{
    return _wopen(WideText(name).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
}

bool PutInPlace(const std::string& from, const std::string& to)
{
    return MoveFileExW(WideText(from).c_str(), WideText(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool HasBytes(const std::string& name)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExW(WideText(name).c_str(), GetFileExInfoStandard, &data) &&
           (data.nFileSizeHigh || data.nFileSizeLow);
}

std::string KeepUnder(const std::string& from, const std::string& to)
{
    // Moving never overwrites without being told to.
    return MoveFileW(WideText(from).c_str(), WideText(to).c_str()) ? to : from;
}
