// CaptureOptions — command-line parsing for tarnis-capture.
#include "CaptureOptions.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <iterator>

const char* const captureUsage =
    "usage: tarnis-capture [options]\n"
    "Renders the show headless, frame-exactly, as the player would with a windowed start.\n"
    "At least one output: -o FILE, --png DIR or --trace FILE.\n"
    "  --data DIR            the folder that holds data/ (default: the current folder)\n"
    "  --size WxH            picture size (default 800x600); points and lines keep their look\n"
    "  --aspect fill|keep    fill: the picture takes the size's shape (default); keep: 4:3, black bars\n"
    "  --ssaa N              smooth edges: draw N times wider and higher, average down (N = 2..4)\n"
    "  --frames N            stop after N show frames, as Escape would\n"
    "  --png DIR             write frames as DIR/frame-NNNNN.png\n"
    "  --shots LIST          with --png: only these frames, e.g. 100,500-510\n"
    "  --trace FILE          one CSV line of state per show frame\n"
    "  --no-sound            run as if the sound library had failed: no music, no spectrum\n"
    "  -o FILE               a video with the music via ffmpeg: .mp4 .mkv .mov .webm .avi\n"
    "  --fps N               video frames per second: 100 (one per show frame), 60, 50 or 30\n"
    "  --crf N               video quality, lower is better (default 18)\n"
    "  --preset NAME         H.264 encoder speed, ultrafast to veryslow (default veryfast)\n"
    "  --audio-bitrate RATE  music bit rate, e.g. 192k (default 192k)\n"
    "  --quiet               no progress (by default a line on a terminal, periodic lines otherwise)\n"
    "  --keep-partial        keep what was written when the video fails\n"
    "  --draw-all            draw every frame in full, even those no output shows (for timing)\n"
    "  --help                this text\n"
    "  --version             the program's version\n";

const EncoderPreset encoderPresets[10] = {
    {"ultrafast", 5}, {"superfast", 5}, {"veryfast", 4}, {"faster", 3}, {"fast", 3},
    {"medium", 2},    {"slow", 1},      {"slower", 1},   {"veryslow", 0}, {"placebo", 0},
};

const EncoderPreset* FindEncoderPreset(const std::string& name)
{
    for (const EncoderPreset& preset : encoderPresets)
        if (name == preset.name) return &preset;
    return nullptr;
}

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

namespace {

bool ParseSize(const std::string& v, CaptureOptions& o, std::string& error)
{
    size_t x = v.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 1 || h < 1 ||
        w > 16384 || h > 16384) {
        error = "bad --size '" + v + "': give WIDTHxHEIGHT, each 1 to 16384";
        return false;
    }
    o.width = int(w);
    o.height = int(h);
    return true;
}

// A whole number from a fixed choice or range, with the option's own words on a mistake.
bool ParseWhole(const std::string& name, const std::string& v, long low, long high, long& out,
                const char* expected, std::string& error)
{
    long n = 0;
    if (!ParseLong(v, n) || n < low || n > high) {
        error = "bad " + name + " '" + v + "': " + expected;
        return false;
    }
    out = n;
    return true;
}

// Anything handed to ffmpeg as one word: letters, digits and a few signs, never an option.
bool ParseEncoderWord(const std::string& name, const std::string& v, std::string& out, std::string& error)
{
    bool ok = !v.empty() && v.size() <= 32 && v[0] != '-';
    for (char c : v) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_');
    if (!ok) {
        error = "bad " + name + " '" + v + "'";
        return false;
    }
    out = v;
    return true;
}

struct Option {
    const char* name;
    bool takesValue;
    // Stores the value (or the flag); false with a message.
    bool (*apply)(const std::string& value, CaptureOptions& o, std::string& error);
};

// One row per option; the usage text above lists the same, one per line.
const Option optionTable[] = {
    {"--help", false, [](const std::string&, CaptureOptions& o, std::string&) { return o.help = true; }},
    {"-h", false, [](const std::string&, CaptureOptions& o, std::string&) { return o.help = true; }},
    {"--version", false, [](const std::string&, CaptureOptions& o, std::string&) { return o.version = true; }},
    {"--no-sound", false, [](const std::string&, CaptureOptions& o, std::string&) { return o.noSound = true; }},
    {"--quiet", false, [](const std::string&, CaptureOptions& o, std::string&) { return o.quiet = true; }},
    {"--draw-all", false, [](const std::string&, CaptureOptions& o, std::string&) { return o.drawAll = true; }},
    {"--keep-partial", false,
     [](const std::string&, CaptureOptions& o, std::string&) { return o.keepPartial = true; }},
    {"--data", true, [](const std::string& v, CaptureOptions& o, std::string&) { return o.dataDir = v, true; }},
    {"--size", true, [](const std::string& v, CaptureOptions& o, std::string& e) { return ParseSize(v, o, e); }},
    {"--aspect", true,
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         if (v == "fill" || v == "keep") {
             o.aspect = v == "keep" ? PictureAspect::Keep : PictureAspect::Fill;
             return true;
         }
         e = "bad --aspect '" + v + "': give fill or keep";
         return false;
     }},
    {"--ssaa", true,
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         if (!ParseWhole("--ssaa", v, 1, 4, n, "give 2, 3 or 4 (1: none)", e)) return false;
         o.ssaa = int(n);
         return true;
     }},
    {"--frames", true,
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         return ParseWhole("--frames", v, 1, 100000000, o.frames, "give a whole number of frames, at least 1", e);
     }},
    {"--png", true, [](const std::string& v, CaptureOptions& o, std::string&) { return o.pngDir = v, true; }},
    {"--shots", true,
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         o.allShots = false;
         return ParseShotList(v, o.shots, e);
     }},
    {"--trace", true, [](const std::string& v, CaptureOptions& o, std::string&) { return o.traceFile = v, true; }},
    {"-o", true, [](const std::string& v, CaptureOptions& o, std::string&) { return o.videoFile = v, true; }},
    {"--fps", true,
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         bool ok = ParseLong(v, n) && (n == 100 || n == 60 || n == 50 || n == 30);
         if (!ok) e = "bad --fps '" + v + "': give 100, 60, 50 or 30";
         o.fps = int(n);
         return ok;
     }},
    {"--crf", true,
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         if (!ParseWhole("--crf", v, 0, 63, n, "give 0 (lossless) to 63", e)) return false;
         o.crf = int(n);
         return true;
     }},
    {"--preset", true,
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         if (FindEncoderPreset(v)) return o.preset = v, true;
         e = "bad --preset '" + v + "': give ";
         const size_t count = std::size(encoderPresets);
         for (size_t i = 0; i < count; ++i)
             e += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + encoderPresets[i].name;
         return false;
     }},
    {"--audio-bitrate", true,
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         std::string digits = !v.empty() && (v.back() == 'k' || v.back() == 'K') ? v.substr(0, v.size() - 1) : v;
         bool ok = ParseLong(digits, n) && n > 0 && (digits.size() < v.size() ? n >= 8 && n <= 1024
                                                                             : n >= 8000 && n <= 1024000);
         if (!ok) {
             e = "bad --audio-bitrate '" + v + "': give bits per second, e.g. 192k (8k to 1024k)";
             return false;
         }
         return ParseEncoderWord("--audio-bitrate", v, o.audioBitrate, e);
     }},
};

}  // namespace

std::vector<std::string> CaptureOptionNames()
{
    std::vector<std::string> names;
    for (const Option& option : optionTable) names.push_back(option.name);
    return names;
}

bool ParseCaptureOptions(int argc, char** argv, CaptureOptions& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const Option* option = nullptr;
        for (const Option& candidate : optionTable)
            if (arg == candidate.name) option = &candidate;
        if (!option) {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
        std::string value;
        if (option->takesValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!option->apply(value, o, error)) return false;
    }
    if (o.help || o.version) return true;
    if (!o.allShots && o.pngDir.empty()) {
        error = "--shots needs --png DIR";
        return false;
    }
    if (o.pngDir.empty() && o.traceFile.empty() && o.videoFile.empty()) {
        error = "nothing to write: give -o FILE, --png DIR or --trace FILE";
        return false;
    }
    return true;
}
