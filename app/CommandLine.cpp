// CommandLine — the player's options: the card's choice, a scene to start at, loop, volume.
#include "CommandLine.h"

#include <cerrno>
#include <cstdlib>

#include "Show.h"

bool ParseWholeNumber(const std::string& text, long& value)
{
    // strtol alone would take a sign, leading spaces and a saturated LONG_MAX.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtol leaves errno alone on success, so it is cleared first; otherwise an earlier call's
    // error would reject good digits.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // Digits past LONG_MAX set errno to ERANGE, so "99999999999999999999" is refused rather than
    // taken as the saturated value.
    return errno == 0 && *end == '\0';
}

// Only the fields of start named by an option are written, so the caller's defaults stand for the
// rest; fields set before a later usage error stay set.
bool ParsePlayerOptions(int argc, char** argv, PlayerStart& start, PlayerRequest& request, std::string& problem)
{
    request = PlayerRequest::Play;
    // Help and version count only as the sole argument; "--help --loop" falls to the loop below
    // and fails there.
    if (argc == 2) {
        const std::string only = argv[1];
        if (only == "--help" || only == "-h") return request = PlayerRequest::Help, true;
        if (only == "--version") return request = PlayerRequest::Version, true;
    }
    // Set by the first display choice, so any second one fails, even a repeat of the same one.
    bool chose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The next argument is taken as a value whatever it looks like, even another option.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            problem = "give " + arg + " on its own";
            return false;
        }
        if (arg == "--fullscreen" || arg == "--window") {
            if (chose) {
                problem = "give --fullscreen or --window, not both";
                return false;
            }
            chose = true;
            start.skipCard = true;
            start.fullScreen = arg == "--fullscreen";
        } else if (arg == "--loop") {
            start.loop = true;
        } else if (arg == "--mute") {
            start.mute = true;
        } else if (arg == "--scene") {
            const int step = hasValue ? FindStep(argv[i + 1]) : 0;
            // FindStep's zero is treated as no such scene.
            if (!step) {
                problem = hasValue ? std::string("no scene '") + argv[i + 1] + "': give 1 to 15 or a step's name"
                                   : "--scene needs a scene number or a step's name";
                return false;
            }
            start.step = step;
            // Skips the value just used.
            ++i;
        } else if (arg == "--volume") {
            long volume = -1;
            // The digit-only parse shuts out negatives, so this bounds volume to 0 to 100: "100"
            // passes, "101" and "-5" fail.
            if (!hasValue || !ParseWholeNumber(argv[i + 1], volume) || volume > 100) {
                problem = hasValue ? std::string("bad --volume '") + argv[i + 1] + "': give 0 to 100"
                                   : "--volume needs 0 to 100";
                return false;
            }
            start.volume = int(volume);
            ++i;
        } else {
            problem = "unknown option '" + arg + "'";
            return false;
        }
    }
    return true;
}
