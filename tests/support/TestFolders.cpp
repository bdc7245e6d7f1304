// TestFolders — the repository, the build folder and scratch folders. See TestFolders.h.
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "FileSystem.h"

#ifdef _WIN32
#include "Utf16Text_windows.h"
#else
#include <unistd.h>
#endif

#ifdef _WIN32

namespace {

std::string ProgramFolder()
{
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, wide.data(), DWORD(wide.size()));
        if (n == 0) return ".";
        if (n < wide.size()) {
            wide.resize(n);
            break;
        }
        wide.resize(wide.size() * 2);
    }
    return std::filesystem::path(wide).parent_path().u8string();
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

#else

const std::string& SourceFolder()
{
    static const std::string folder = TARNIS_SOURCE_DIR;
    return folder;
}

const std::string& BuildFolder()
{
    static const std::string folder = TARNIS_BINARY_DIR;
    return folder;
}

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    std::string pattern = testing::TempDir() + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path = name.data();
    EXPECT_FALSE(path.empty()) << "no temporary folder " << pattern;
}

#endif

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
}
