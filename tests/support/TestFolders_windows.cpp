// TestFolders on Windows: the folders are found where the tests run (the build folder copied
// beside the Wine prefix). See TestFolders.h.
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "FileSystem.h"

namespace {

// The folder the test program is in: the build folder, wherever the tests were copied to.
std::string ProgramFolder()
{
    const std::string path = ExecutablePath();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

// The current folder when the program started, before any test moved elsewhere (asked for at
// the latest while the program's globals are made).
const std::string& SourceFolder()
{
    static const std::string folder = CurrentFolder();
    return folder;
}

[[maybe_unused]] static const std::string& sourceFolderAtStart = SourceFolder();

const std::string& BuildFolder()
{
    static const std::string folder = ProgramFolder();
    return folder;
}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    // MakeFolder fails on a name that exists: the first free one is ours.
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        const std::string name = testing::TempDir() + prefix + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(GetTickCount()) + "-" + std::to_string(serial++);
        if (MakeFolder(name)) path = name;
    }
    EXPECT_FALSE(path.empty()) << "no temporary folder " << prefix << " in " << testing::TempDir();
}
