// RegularFile on Windows: a disk file by its attributes and its type. See RegularFile.h.
#include "RegularFile.h"

#include <algorithm>

#include "Utf16Text_windows.h"

struct RegularFile {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

RegularFile* OpenRegularFile(const char* path, uint64_t& size, std::string& why)
{
    // A disk file (not a folder, a pipe or a device); a pipe is never waited on.
    const std::wstring name = WideText(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    HANDLE file = INVALID_HANDLE_VALUE;
    LARGE_INTEGER bytes{};
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        why = "a directory, not a file";
    else if ((file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) == INVALID_HANDLE_VALUE)
        why = SystemErrorText(GetLastError());
    else if (GetFileType(file) != FILE_TYPE_DISK) why = "a device or a pipe, not a regular file";
    else if (!GetFileSizeEx(file, &bytes)) why = SystemErrorText(GetLastError());
    if (!why.empty()) {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        return nullptr;
    }
    size = uint64_t(bytes.QuadPart);
    return new RegularFile{file};
}

long long ReadRegularFile(RegularFile* file, uint8_t* into, size_t size, std::string& why)
{
    DWORD n = 0;
    const DWORD want = DWORD(std::min<size_t>(size, size_t(1) << 30));
    if (!ReadFile(file->handle, into, want, &n, nullptr)) {
        why = SystemErrorText(GetLastError());
        return -1;
    }
    return n;
}

void CloseRegularFile(RegularFile* file)
{
    CloseHandle(file->handle);
    delete file;
}
