// DataFile — reads a data file whole, the one way the pictures and the music are read: only a
// regular file of a bounded size, opened so that a FIFO or a device cannot block the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// No picture or piece of music of the show comes near this; a larger file is not data we want.
constexpr size_t maxDataFileBytes = size_t(256) << 20;

// The file's bytes. False when it cannot be opened, is not a regular file, is empty, is larger
// than maxBytes, or cannot be read whole; problem, when given, then receives the reason in a
// few words ("empty", "a directory, not a file", the system's own words).
bool ReadDataFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes = maxDataFileBytes,
                  std::string* problem = nullptr);
