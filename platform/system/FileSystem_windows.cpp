// FileSystem on Windows: UTF-8 paths become UTF-16 for the system's wide calls. See FileSystem.h.
#include "FileSystem.h"

#include <direct.h>

#include "Utf16Text_windows.h"

std::string CurrentFolder()
{
    std::wstring wide(MAX_PATH, L'\0');
    DWORD n = GetCurrentDirectoryW(DWORD(wide.size()), wide.data());
    // When the buffer is too small, the call returns the size needed, terminator included, so one
    // retry at that size suffices; for a 300-character folder it returns 301, then 300.
    if (n >= wide.size()) {
        wide.resize(n);
        n = GetCurrentDirectoryW(DWORD(wide.size()), wide.data());
    }
    if (n == 0 || n >= wide.size()) return {};
    wide.resize(n);
    return Utf8Text(wide);
}

bool EnterFolder(const std::string& path)
{
    return SetCurrentDirectoryW(WideText(path).c_str()) != 0;
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolder(const std::string& path)
{
    return _wmkdir(WideText(path).c_str()) == 0;
}

bool IsAbsolutePath(const std::string& path)
{
    // A drive path is "C:\" or "C:/"; a share starts with two slashes.
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
    return drive || (path.size() >= 2 && (path[0] == '/' || path[0] == '\\') && (path[1] == '/' || path[1] == '\\'));
}

FILE* OpenFile(const std::string& path, const char* mode)
{
    // The "b" added to the mode opens every file in binary.
    return _wfopen(WideText(path).c_str(), WideText(std::string(mode) + "b").c_str());
}

bool RemoveFile(const std::string& path)
{
    return DeleteFileW(WideText(path).c_str()) != 0;
}

std::string ExecutablePath()
{
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, wide.data(), DWORD(wide.size()));
        if (n == 0) return {};
        // A return equal to the buffer's size may be truncated, so the buffer doubles and the call
        // is made again.
        if (n < wide.size()) {
            wide.resize(n);
            break;
        }
        wide.resize(wide.size() * 2);
    }
    std::string path = Utf8Text(wide);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string PathInFolder(const std::string& folder, const std::string& path)
{
    if (path[0] == '\\' || path[0] == '/') {
        // For "C:\videos" the root is "C:". For "\\server\share\x" it ends at the slash after the
        // share, giving "\\server\share".
        const size_t root = folder.size() > 1 && folder[1] == ':'
                                ? 2
                                : folder.find_first_of("\\/", folder.find_first_of("\\/", 2) + 1);
        return folder.substr(0, root) + path;
    }
    return folder + "/" + path;
}
