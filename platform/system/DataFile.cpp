// DataFile — reading a data file whole: the checks, the same on every system, over the system's
// RegularFile. See DataFile.h.
#include "DataFile.h"

#include "RegularFile.h"

namespace {

std::string SizeInMiB(size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

bool ReadDataFile(const char* path, std::vector<uint8_t>& bytes, size_t maxBytes, std::string* problem)
{
    bytes.clear();
    std::string why;
    uint64_t size = 0;
    RegularFile* file = nullptr;
    if (!path) why = "no file name";
    else file = OpenRegularFile(path, size, why);
    if (!file) {
        // why says it
    } else if (size == 0) why = "empty";
    else if (size > maxBytes) why = "larger than " + SizeInMiB(maxBytes);
    else {
        bytes.resize(size_t(size));
        size_t done = 0;
        while (done < bytes.size()) {
            const long long n = ReadRegularFile(file, bytes.data() + done, bytes.size() - done, why);
            if (n <= 0) break;
            done += size_t(n);
        }
        // A file that shrank meanwhile is cut off; one that grew is read as it was.
        if (why.empty() && done != bytes.size()) why = "it shrank while it was read";
    }
    if (file) CloseRegularFile(file);
    if (why.empty()) return true;
    bytes.clear();
    if (problem) *problem = why;
    return false;
}
