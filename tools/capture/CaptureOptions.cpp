// CaptureOptions — command-line parsing for tarnis-capture.
#include "CaptureOptions.h"

#include <cerrno>
#include <cstdlib>

const char* const captureUsage =
    "usage: tarnis-capture [options]\n"
    "Renders the show headless, frame-exactly, as the player would with a windowed start.\n"
    "  --data DIR      the folder that holds data/ (default: the current folder)\n"
    "  --size WxH      render size (default 800x600)\n"
    "  --frames N      stop after N show frames, as Escape would\n"
    "  --png DIR       write frames as DIR/frame-NNNNN.png\n"
    "  --shots LIST    with --png: only these frames, e.g. 100,500-510\n"
    "  --trace FILE    one CSV line of state per show frame\n"
    "  --no-sound      run as if the sound library had failed: no music, no spectrum\n"
    "  -o FILE         a video of the show with its music (H.264 and AAC through ffmpeg;\n"
    "                  the container follows the file's extension, e.g. .mp4 or .mkv)\n"
    "  --draw-all      draw every frame in full, even those no output shows (for timing)\n"
    "  --help          this text\n";

static bool ParseLong(const std::string& s, long& value)
{
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool ParseShotList(const std::string& text, std::set<long>& shots, std::string& error)
{
    if (text.empty()) {
        error = "--shots needs a list of frames, e.g. 100,500-510";
        return false;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t dash = item.find('-');
        long a = 0, b = 0;
        bool ok = dash == std::string::npos ? ParseLong(item, a) && (b = a, true)
                                            : ParseLong(item.substr(0, dash), a) && ParseLong(item.substr(dash + 1), b);
        if (!ok || a < 1 || b < a) {
            error = "bad frame or range in --shots: '" + item + "' (frames count from 1; ranges run low-high)";
            return false;
        }
        if (b - a > 1000000) {
            error = "range too long in --shots: '" + item + "'";
            return false;
        }
        for (long f = a; f <= b; ++f) shots.insert(f);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

bool ParseCaptureOptions(int argc, char** argv, CaptureOptions& o, std::string& error)
{
    bool shotsGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--no-sound") {
            o.noSound = true;
        } else if (arg == "--draw-all") {
            o.drawAll = true;
        } else if (arg == "--data") {
            if (!value(o.dataDir)) return false;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long w = 0, h = 0;
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 1 ||
                h < 1 || w > 8192 || h > 8192) {
                error = "bad --size '" + v + "': give WIDTHxHEIGHT, each 1 to 8192";
                return false;
            }
            o.width = int(w);
            o.height = int(h);
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!ParseLong(v, o.frames) || o.frames < 1) {
                error = "bad --frames '" + v + "': give a whole number of frames, at least 1";
                return false;
            }
        } else if (arg == "--png") {
            if (!value(o.pngDir)) return false;
        } else if (arg == "--shots") {
            if (!value(v) || !ParseShotList(v, o.shots, error)) return false;
            shotsGiven = true;
        } else if (arg == "--trace") {
            if (!value(o.traceFile)) return false;
        } else if (arg == "-o") {
            if (!value(o.videoFile)) return false;
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    if (shotsGiven && o.pngDir.empty()) {
        error = "--shots needs --png DIR";
        return false;
    }
    o.allShots = !shotsGiven;
    return true;
}
