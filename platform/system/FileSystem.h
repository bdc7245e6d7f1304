// FileSystem — folders and files named by UTF-8 paths on every system: the current folder,
// entering, making and asking about folders, opening and removing files, the running program's
// own path.
#pragma once

#include <cstdio>
#include <string>

// The current folder, or empty when it cannot be had.
std::string CurrentFolder();
bool EnterFolder(const std::string& path);
bool IsFolder(const std::string& path);
// Makes the folder (its parent must exist); false, with errno set, when it cannot.
bool MakeFolder(const std::string& path);
// Absolute: from the root (/), or on Windows with a drive or a share.
bool IsAbsolutePath(const std::string& path);
// A relative path as seen from folder (an absolute one); on Windows a path from the root
// (\videos\show.mp4) lies on the folder's drive or share.
std::string PathInFolder(const std::string& folder, const std::string& path);
// std::fopen with a UTF-8 path on every system, always in binary: no system changes the bytes.
FILE* OpenFile(const std::string& path, const char* mode);
// Removes the file; false when it cannot.
bool RemoveFile(const std::string& path);
// The running program's path (UTF-8, with / between folders), or empty.
std::string ExecutablePath();
