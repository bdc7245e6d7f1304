// TestFolders — where the tests find the repository (data/, tests/golden), where they put what
// they leave for a look, and the scratch folders they make. The Linux tests know the first two
// from the build; the Windows test programs are run from the repository's root (under Wine the
// build machine's folders are not theirs to name) and leave their pictures beside themselves.
#pragma once

#include <string>

const std::string& SourceFolder();
const std::string& BuildFolder();

// A new empty folder in GoogleTest's temporary folder, named prefix and a unique end, removed
// with everything in it when it goes out of scope; path is empty when it could not be made.
struct TemporaryFolder {
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    operator std::string() const { return path; }

    std::string path;
};
