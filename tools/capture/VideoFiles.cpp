// VideoFiles — the temporaries' names, the same on every system. See VideoFiles.h.
#include "VideoFiles.h"

#include <cctype>

// The KIND part of a temporary's name; OwnerOfTemporary accepts only names built on one of these.
const char* const temporaryKinds[3] = {"video", "music", "part"};

long OwnerOfTemporary(const std::string& name, const std::string& base)
{
    // A name must begin ".BASE." to be one of ours, e.g. ".clip.mp4.video.1234.aB3xYz" for base
    // "clip.mp4".
    const std::string start = "." + base + ".";
    if (name.compare(0, start.size(), start) != 0) return 0;
    for (const char* kind : temporaryKinds) {
        const std::string head = start + kind + ".";
        if (name.compare(0, head.size(), head) != 0) continue;
        // After the digits come a dot and exactly six characters, so the whole name is head +
        // digits + 7 long; more than nine digits is refused.
        size_t at = head.size(), digits = 0;
        while (at + digits < name.size() && std::isdigit(static_cast<unsigned char>(name[at + digits]))) ++digits;
        // mkostemp's six characters end the name.
        if (digits == 0 || digits > 9 || name.size() != at + digits + 7 || name[at + digits] != '.') return 0;
        for (size_t i = at + digits + 1; i < name.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
        // The digits are the owner's process id; with the example above this returns 1234.
        return std::stol(name.substr(at, digits));
    }
    return 0;
}
