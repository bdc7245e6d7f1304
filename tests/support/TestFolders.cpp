// TestFolders — what is the same on every system. See TestFolders.h.
#include "TestFolders.h"

#include <filesystem>

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
}
