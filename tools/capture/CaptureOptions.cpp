// CaptureOptions — command-line parsing for tarnis-capture.
#include "CaptureOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "CommandLine.h"
#include "Show.h"

// Each row maps a file ending to the container and the video and audio encoder names. The usage
// text lists the rows in this order.
const VideoContainer videoContainers[] = {
    {".mp4", "mp4", "libx264", "aac"},        {".mkv", "matroska", "libx264", "aac"},
    {".mov", "mov", "libx264", "aac"},        {".webm", "webm", "libvpx-vp9", "libopus"},
    {".avi", "avi", "libx264", "libmp3lame"}, {".m4v", "mp4", "libx264", "aac"},
};
const size_t videoContainerCount = sizeof videoContainers / sizeof videoContainers[0];

// Joins the endings as ".mp4, .mkv, .mov, .webm, .avi or .m4v".
std::string VideoContainerList()
{
    std::string list;
    for (size_t i = 0; i < videoContainerCount; ++i)
        list += std::string(i == 0 ? "" : i + 1 == videoContainerCount ? " or " : ", ") + videoContainers[i].extension;
    return list;
}

// The three signal codes are 128 plus the signal number, the usual shell convention.
const CaptureExitCode captureExitCodes[] = {
    {0, "the show was captured"},
    {1, "the sound library is too old or cannot start"},
    {captureExitUsage, "a usage error; also: no output asked for, no data/ found, a size this GL cannot draw"},
    {captureExitOutput, "an output cannot be written, or ffmpeg fails"},
    {129, "stopped by SIGHUP (the terminal went away); the video so far is finished and playable"},
    {130, "stopped by SIGINT (Ctrl+C); the video so far is finished and playable"},
    {143, "stopped by SIGTERM; the same"},
};
const size_t captureExitCodeCount = sizeof captureExitCodes / sizeof captureExitCodes[0];

const EncoderPreset encoderPresets[10] = {
    {"ultrafast", 5}, {"superfast", 5}, {"veryfast", 4}, {"faster", 3}, {"fast", 3},
    {"medium", 2},    {"slow", 1},      {"slower", 1},   {"veryslow", 0}, {"placebo", 0},
};

// Exact, case-sensitive match against the table. The result points into the static table.
const EncoderPreset* FindEncoderPreset(const std::string& name)
{
    for (const EncoderPreset& preset : encoderPresets)
        if (name == preset.name) return &preset;
    return nullptr;
}

// Items are separated by commas, and each is a frame or an inclusive low-high range. Frames are
// added to shots without clearing it, so a second --shots adds to the first. For example,
// "100,500-510" adds 100 and 500 to 510, twelve frames in all.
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
        // A single frame is treated as the range a..a.
        bool ok = dash == std::string::npos ? ParseWholeNumber(item, a) && (b = a, true)
                                            : ParseWholeNumber(item.substr(0, dash), a) && ParseWholeNumber(item.substr(dash + 1), b);
        if (!ok || a < 1 || b < a) {
            error = "bad frame or range in --shots: '" + item + "' (frames count from 1; ranges run low-high)";
            return false;
        }
        // One range may hold at most 1000001 frames.
        if (b - a > 1000000) {
            error = "range too long in --shots: '" + item + "'";
            return false;
        }
        // Counted so that a range ending at the largest long never steps past it.
        for (long f = a;; ++f) {
            shots.insert(f);
            if (f == b) break;
        }
        // Without another comma, this was the last item.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

// Returns a frame counted from 1, or 0 with a message. A step name or scene is tried first. For a
// step, last picks its final frame instead of its first.
long ParseShowPoint(const std::string& when, bool last, std::string& error)
{
    const int step = FindStep(when);
    if (step) return last ? stepFirstFrame(step) + stepFrameCount(step) - 1 : stepFirstFrame(step);
    // A time: [M:]S[.fraction], or S[.fraction]s.
    std::string text = when;
    const bool inSeconds = !text.empty() && text.back() == 's';
    if (inSeconds) text.pop_back();
    double minutes = 0.0;
    const size_t colon = text.find(':');
    // A bare number is a scene's, never a time.
    bool ok = (inSeconds != (colon != std::string::npos)) && text.find_first_not_of("0123456789.:") == std::string::npos;
    if (ok && colon != std::string::npos) {
        // The colon must not come first, and there must be only one. The minutes part may itself
        // carry a fraction.
        ok = colon > 0 && text.find(':', colon + 1) == std::string::npos;
        minutes = std::atof(text.substr(0, colon).c_str());
        text = text.substr(colon + 1);
    }
    // The seconds part must be digits with at most one dot, and not a lone dot.
    ok = ok && !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
         std::count(text.begin(), text.end(), '.') <= 1 && text != ".";
    // In ticks, compared with the show's length before it becomes a whole number: a time of
    // many digits is far beyond any long.
    const double ticks = ok ? (minutes * 60.0 + std::atof(text.c_str())) * 100.0 + 1e-6 : -1.0;
    // The check runs on the double before any conversion to long, so a time with many digits fails
    // here instead of overflowing.
    if (!ok || !(ticks < double(showFrameCount))) {
        error = "'" + when + "' is no scene (01 to 15), step name (" + std::string(showSteps[0].name) + ", " +
                showSteps[1].name + ", ... see --list-scenes) or show time within " +
                std::to_string(showFrameCount / 6000) + ":" + std::to_string(showFrameCount / 100 % 60) +
                " (1:10.5 or 70.5s)";
        return 0;
    }
    // Frames count from 1. Time 0 is frame 1, and "70.5s" is frame 7051.
    return long(std::floor(ticks)) + 1;
}

namespace {

// Splits at the first 'x'. For example, "1920x1080" gives a width of 1920 and a height of 1080.
bool ParseSize(const std::string& v, CaptureOptions& o, std::string& error)
{
    size_t x = v.find('x');
    long w = 0, h = 0;
    if (x == std::string::npos || !ParseWholeNumber(v.substr(0, x), w) || !ParseWholeNumber(v.substr(x + 1), h) || w < 1 || h < 1 ||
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
    if (!ParseWholeNumber(v, n) || n < low || n > high) {
        error = "bad " + name + " '" + v + "': " + expected;
        return false;
    }
    out = n;
    return true;
}

// Anything handed to ffmpeg as one word: letters, digits and a few signs, never an option.
bool ParseEncoderWord(const std::string& name, const std::string& v, std::string& out, std::string& error)
{
    // The value is at most 32 characters of letters, digits, dots and underscores. The cast to
    // unsigned char keeps std::isalnum defined for negative chars.
    bool ok = !v.empty() && v.size() <= 32 && v[0] != '-';
    for (char c : v) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_');
    if (!ok) {
        error = "bad " + name + " '" + v + "'";
        return false;
    }
    out = v;
    return true;
}

// The apply lambdas capture nothing, so they convert to this plain function pointer.
struct Option {
    const char* name;
    const char* value;    // what it takes, as the usage shows it; nullptr for a flag
    const char* meaning;  // its line of the usage text; nullptr for a second spelling
    // Stores the value (or the flag); false with a message.
    bool (*apply)(const std::string& value, CaptureOptions& o, std::string& error);
};

// One row per option, in the order the usage text lists them.
const Option optionTable[] = {
    {"--data", "DIR", "the folder that holds data/ (default: the current folder)",
     [](const std::string& v, CaptureOptions& o, std::string&) { return o.dataDir = v, true; }},
    {"--size", "WxH", "picture size (default 800x600); points and lines keep their look",
     [](const std::string& v, CaptureOptions& o, std::string& e) { return ParseSize(v, o, e); }},
    {"--aspect", "fill|keep", "fill: the picture takes the size's shape (default); keep: 4:3, black bars",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         if (v == "fill" || v == "keep") {
             o.aspect = v == "keep" ? PictureAspect::Keep : PictureAspect::Fill;
             return true;
         }
         e = "bad --aspect '" + v + "': give fill or keep";
         return false;
     }},
    {"--ssaa", "N", "smooth edges: draw N times wider and higher, average down (N = 2..4)",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         // The value 1 is accepted too and means no smoothing.
         if (!ParseWhole("--ssaa", v, 1, 4, n, "give 2, 3 or 4 (1: none)", e)) return false;
         o.ssaa = int(n);
         return true;
     }},
    {"--frames", "N", "stop after N show frames, as Escape would",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         return ParseWhole("--frames", v, 1, 100000000, o.frames, "give a whole number of frames, at least 1", e);
     }},
    {"--from", "WHEN", "start writing at WHEN: a scene (07), a step's name or a time (1:10.5, 70.5s)",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         // Frames count from 1, so 0 can only mean failure. The step's own message gets the
         // option's name in front.
         o.fromFrame = ParseShowPoint(v, false, e);
         if (!o.fromFrame) e = "bad --from: " + e;
         return o.fromFrame != 0;
     }},
    {"--to", "WHEN", "stop after WHEN: a scene's last frame, or the frame at a time",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         o.toFrame = ParseShowPoint(v, true, e);
         if (!o.toFrame) e = "bad --to: " + e;
         return o.toFrame != 0;
     }},
    {"--list-scenes", nullptr, "the show's steps: scenes, names, first and last frame, start and length",
     [](const std::string&, CaptureOptions& o, std::string&) { return o.listScenes = true; }},
    {"--png", "DIR", "write frames as DIR/frame-NNNNN.png",
     [](const std::string& v, CaptureOptions& o, std::string&) { return o.pngDir = v, true; }},
    {"--shots", "LIST", "with --png: only these frames, e.g. 100,500-510",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         // Any --shots switches off writing every frame as a PNG.
         o.allShots = false;
         return ParseShotList(v, o.shots, e);
     }},
    {"--trace", "FILE", "one CSV line of state per show frame",
     [](const std::string& v, CaptureOptions& o, std::string&) { return o.traceFile = v, true; }},
    {"--no-sound", nullptr, "run as if the sound library had failed: no music, no spectrum",
     [](const std::string&, CaptureOptions& o, std::string&) { return o.noSound = true; }},
    {"-o", "FILE", "a video with the music via ffmpeg (formats below)",
     [](const std::string& v, CaptureOptions& o, std::string&) { return o.videoFile = v, true; }},
    {"--fps", "N", "video frames per second: 100 (one per show frame), 60, 50 or 30",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         bool ok = ParseWholeNumber(v, n) && (n == 100 || n == 60 || n == 50 || n == 30);
         if (!ok) e = "bad --fps '" + v + "': give 100, 60, 50 or 30";
         o.fps = int(n);
         return ok;
     }},
    {"--crf", "N", "video quality, lower is better (default 18)",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         if (!ParseWhole("--crf", v, 0, 63, n, "give 0 (lossless) to 63", e)) return false;
         o.crf = int(n);
         return true;
     }},
    {"--preset", "NAME", "encoder speed, ultrafast to veryslow, or placebo (default veryfast)",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         // The comma expression stores the name and then yields true.
         if (FindEncoderPreset(v)) return o.preset = v, true;
         e = "bad --preset '" + v + "': give ";
         const size_t count = std::size(encoderPresets);
         for (size_t i = 0; i < count; ++i)
             e += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + encoderPresets[i].name;
         return false;
     }},
    {"--audio-bitrate", "RATE", "music bit rate, e.g. 192k (default 192k)",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         // With a k suffix the number is in kilobits, 8 to 1024. Without one it is in bits, 8000
         // to 1024000. So "192k" and "192000" pass but "192" fails. The text is kept as given for
         // ffmpeg.
         std::string digits = !v.empty() && (v.back() == 'k' || v.back() == 'K') ? v.substr(0, v.size() - 1) : v;
         bool ok = ParseWholeNumber(digits, n) && n > 0 && (digits.size() < v.size() ? n >= 8 && n <= 1024
                                                                             : n >= 8000 && n <= 1024000);
         if (!ok) {
             e = "bad --audio-bitrate '" + v + "': give bits per second, e.g. 192k (8k to 1024k)";
             return false;
         }
         return ParseEncoderWord("--audio-bitrate", v, o.audioBitrate, e);
     }},
    {"--max-rate", "RATE", "video bit-rate ceiling with the CRF, e.g. 12M (what sites ask for 1080p60)",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         long n = 0;
         // The suffix K or M may be in either case. "12M" is 12e6 bits. Text that does not parse
         // gives 0 and fails the range check.
         const char unit = v.empty() ? 0 : char(std::toupper(static_cast<unsigned char>(v.back())));
         const bool scaled = unit == 'K' || unit == 'M';
         const double bits = ParseWholeNumber(scaled ? v.substr(0, v.size() - 1) : v, n)
                                 ? double(n) * (unit == 'M' ? 1e6 : unit == 'K' ? 1e3 : 1.0)
                                 : 0.0;
         if (bits < 100e3 || bits > 1000e6) {
             e = "bad --max-rate '" + v + "': give bits per second, e.g. 12M or 8000k (100k to 1000M)";
             return false;
         }
         return ParseEncoderWord("--max-rate", v, o.maxRate, e);
     }},
    {"--ffmpeg", "PATH", "the ffmpeg program for -o (default: " FFMPEG_PROGRAM " on the PATH)",
     [](const std::string& v, CaptureOptions& o, std::string& e) {
         if (v.empty()) {
             e = "bad --ffmpeg '': give the ffmpeg program's path, or its name on the PATH";
             return false;
         }
         return o.ffmpeg = v, true;
     }},
    {"--quiet", nullptr, "no progress (by default a line on a terminal, periodic lines otherwise)",
     [](const std::string&, CaptureOptions& o, std::string&) { return o.quiet = true; }},
    {"--keep-partial", nullptr, "keep what was written when an output fails",
     [](const std::string&, CaptureOptions& o, std::string&) { return o.keepPartial = true; }},
    {"--draw-all", nullptr, "draw every frame in full, even those no output shows (for timing)",
     [](const std::string&, CaptureOptions& o, std::string&) { return o.drawAll = true; }},
    {"--help", nullptr, "this text", [](const std::string&, CaptureOptions& o, std::string&) { return o.help = true; }},
    {"-h", nullptr, nullptr, [](const std::string&, CaptureOptions& o, std::string&) { return o.help = true; }},
    {"--version", nullptr, "the program's version",
     [](const std::string&, CaptureOptions& o, std::string&) { return o.version = true; }},
};

}  // namespace

namespace {

// A line of the usage text: the first column padded to its width.
std::string UsageLine(const std::string& head, const std::string& meaning)
{
    // Pads to at least 24 columns and always leaves two spaces. "  --data DIR" is 12 characters
    // and is padded to 24.
    std::string line = "  " + head;
    line.resize(std::max<size_t>(line.size() + 2, 24), ' ');
    return line + meaning + "\n";
}

// Any codec other than the four named is shown as MP3. In the table that is only libmp3lame.
const char* CodecName(const char* codec)
{
    const std::string c = codec;
    return c == "libx264" ? "H.264" : c == "libvpx-vp9" ? "VP9" : c == "aac" ? "AAC" : c == "libopus" ? "Opus" : "MP3";
}

}  // namespace

// Built from the option, container and exit-code tables.
std::string CaptureUsage()
{
    std::string usage =
        "usage: tarnis-capture [options]\n"
        "Renders the show headless, frame-exactly, as the player would with a windowed start.\n"
        "At least one output: -o FILE, --png DIR or --trace FILE.\n";
    for (const Option& option : optionTable)
        if (option.meaning)
            usage += UsageLine(std::string(option.name) + (option.value ? std::string(" ") + option.value : ""),
                               option.meaning);
    usage += "Video formats (-o), by the file name's ending:\n";
    for (size_t i = 0; i < videoContainerCount; ++i) {
        const VideoContainer& c = videoContainers[i];
        usage += UsageLine(c.extension, std::string(CodecName(c.videoCodec)) + " and " + CodecName(c.audioCodec));
    }
    usage += "Exit codes:\n";
    for (size_t i = 0; i < captureExitCodeCount; ++i)
        usage += UsageLine(std::to_string(captureExitCodes[i].code), captureExitCodes[i].meaning);
    return usage;
}

// Includes second spellings such as -h.
std::vector<std::string> CaptureOptionNames()
{
    std::vector<std::string> names;
    for (const Option& option : optionTable) names.push_back(option.name);
    return names;
}

// argv[0] is skipped. Each argument must equal an option name exactly. A value is always the next
// argument, even one that starts with '-'. A repeated option overwrites the earlier one, except
// --shots, which adds.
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
        if (option->value) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!option->apply(value, o, error)) return false;
    }
    // These requests skip all of the output and range checks below.
    if (o.help || o.version || o.listScenes) return true;
    if (!o.allShots && o.pngDir.empty()) {
        error = "--shots needs --png DIR";
        return false;
    }
    // The range: from --from to the earlier of --to and --frames (which counts from frame 1).
    const long last = CaptureLastFrame(o);
    if (last < o.fromFrame) {
        error = "the range is empty: it ends at frame " + std::to_string(last) + ", before --from's frame " +
                std::to_string(o.fromFrame);
        return false;
    }
    if (o.pngDir.empty() && o.traceFile.empty() && o.videoFile.empty()) {
        error = "nothing to write: give -o FILE, --png DIR or --trace FILE";
        return false;
    }
    return CheckShotsInRun(o, error);
}

// A toFrame or frames of 0 means the option was not given. With --to at 9000 and --frames 5000,
// the run ends at 5000.
long CaptureLastFrame(const CaptureOptions& o)
{
    long last = o.toFrame ? std::min(o.toFrame, showFrameCount) : showFrameCount;
    if (o.frames) last = std::min(last, o.frames);
    return last;
}

// shots is a std::set, so begin and rbegin give its lowest and highest frames.
bool CheckShotsInRun(const CaptureOptions& o, std::string& error)
{
    if (o.allShots || o.shots.empty()) return true;
    const long first = *o.shots.begin();
    if (first < o.fromFrame) {
        error = "--shots asks for frame " + std::to_string(first) + ", but this run writes from frame " +
                std::to_string(o.fromFrame) + " (--from)";
        return false;
    }
    const long last = CaptureLastFrame(o);
    const long beyond = *o.shots.rbegin();
    if (beyond <= last) return true;
    // The error blames whichever limit set the end: --frames first when it equals last, then --to,
    // else the end of the show. A null limit selects the --frames wording.
    const char* const limit = o.frames && o.frames == last ? nullptr : o.toFrame == last ? " (--to)" : " (the end of the show)";
    error = "--shots asks for frame " + std::to_string(beyond) + ", but this run ends at frame " + std::to_string(last) +
            (limit ? std::string(limit) : " (--frames " + std::to_string(o.frames) + ")");
    return false;
}
