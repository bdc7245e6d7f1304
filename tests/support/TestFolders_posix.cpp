// TestFolders on POSIX: the folders the build named. See TestFolders.h.
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

// Gives the source and build folders the build compiled in, each made once on first call, and
// makes scratch folders under GoogleTest's temporary folder with mkdtemp.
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
    // mkdtemp rewrites the six X's in place, so it needs a writable copy of the pattern that ends
    // in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path = name.data();
    EXPECT_FALSE(path.empty()) << "no temporary folder " << pattern;
}
