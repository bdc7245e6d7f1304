// RegularFile — a file opened for reading only when it is a regular file on disk, never waiting
// on it (a FIFO or a device opened for reading could block for ever). What ReadDataFile asks of
// the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct RegularFile;

// The open file and its size; null with the reason in why: the system's words, or what the
// path names when not a regular file ("a directory, not a file").
RegularFile* OpenRegularFile(const char* path, uint64_t& size, std::string& why);
// Reads up to size bytes: how many were read, 0 at the end, -1 with the system's words in why.
long long ReadRegularFile(RegularFile* file, uint8_t* into, size_t size, std::string& why);
void CloseRegularFile(RegularFile* file);
