// Process — the few things about the running process that differ between the systems: folders
// named by UTF-8 paths (the current one, entering, making, asking), whether standard error is a
// terminal, and the requests to stop that come from outside (SIGINT and SIGTERM; on Windows
// Ctrl+C, Ctrl+Break and the console's closing).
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
bool StandardErrorIsTerminal();
// On Windows, a window program started from a console writes its standard output and error
// there (those not already redirected); elsewhere nothing to do.
void WriteToStartingConsole();
// std::fopen with a UTF-8 path on every system, always in binary: no system changes the bytes.
FILE* OpenFile(const std::string& path, const char* mode);
// From now on a stop request calls onStop(SIGINT or SIGTERM), on a thread of the system's choice
// on Windows, in a signal handler elsewhere: onStop may only set flags. System calls in progress
// carry on. Also where the caller had them ignored (a shell's background job).
void CatchStopRequests(void (*onStop)(int signal));
