// DataFolder — finding the folder that holds data/, once at start-up. See DataFolder.h.
#include "DataFolder.h"

#include "FileSystem.h"
#include "Report.h"

static bool HasDataFolder(const std::string& dir)
{
    return IsFolder(dir + "/data");
}

// The folders that may hold data/, in the order they are tried after the current one.
static std::vector<std::string> DataFolderCandidates()
{
    std::vector<std::string> folders;
    const std::string path = ExecutablePath();
    if (!path.empty()) {
        std::string dir = path.substr(0, path.find_last_of('/'));
        folders.push_back(dir);
        // An install under any prefix, wherever it was moved or unpacked: bin/../share/tarnis.
        std::string prefix = dir.substr(0, dir.find_last_of('/'));
        folders.push_back(prefix + "/share/tarnis");
#if defined(TARNIS_BUILD_DIR) && defined(TARNIS_SOURCE_DIR)
        // A program in its build tree reads the repository's data/.
        const std::string buildDir = TARNIS_BUILD_DIR;
        if (path.compare(0, buildDir.size() + 1, buildDir + "/") == 0) folders.push_back(TARNIS_SOURCE_DIR);
#endif
    }
#ifdef TARNIS_SHARE_DIR
    folders.push_back(TARNIS_SHARE_DIR);
#endif
    return folders;
}

bool EnterDataFolder(std::vector<std::string>* lookedIn)
{
    const std::string cwd = CurrentFolder();
    std::vector<std::string> tried{cwd.empty() ? std::string(".") : cwd};
    if (HasDataFolder(tried[0])) return true;
    for (const std::string& dir : DataFolderCandidates()) {
        if (HasDataFolder(dir) && EnterFolder(dir)) return true;
        tried.push_back(dir);
    }
    if (lookedIn) {
        *lookedIn = tried;
        return false;
    }
    std::string list;
    for (const std::string& dir : tried) list += (list.empty() ? "" : ", ") + dir;
    Report("no data/ folder found; looked in %s", list.c_str());
    return false;
}
