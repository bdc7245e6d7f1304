// CaptureOptions — the capture tool's command line: parsing and validation, with a clear
// message for every mistake. Pure; no GL, no files.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "PictureFrame.h"

struct CaptureOptions {
    std::string dataDir;      // empty: the current folder, with the player's fallback
    int width = pictureWidth;
    int height = pictureHeight;
    long frames = 0;          // 0: the whole show
    long fromFrame = 1;       // the first show frame written (--from)
    long toFrame = 0;         // the last (--to); 0: to the end
    bool listScenes = false;
    std::string maxRate;      // a bit-rate ceiling for the video, e.g. 12M; empty: none
    std::string pngDir;
    bool allShots = true;     // with pngDir: every frame unless a shot list is given
    std::set<long> shots;
    std::string traceFile;
    bool noSound = false;
    std::string videoFile;
    int fps = 100;            // video frames per second: 100, 60, 50 or 30
    PictureAspect aspect = PictureAspect::Fill;
    int ssaa = 1;             // the surface is ssaa times wider and higher, averaged down
    int crf = 18;
    std::string preset = "veryfast";
    std::string audioBitrate = "192k";
    std::string ffmpeg;       // the encoder program: a path, or a name looked up on the PATH; empty: the default
    bool quiet = false;
    bool keepPartial = false;
    bool drawAll = false;     // draw every frame in full, even those no output shows
    bool help = false;
    bool version = false;
};

// Parses argv; on a mistake returns false with a one-line message in error. A command line
// that asks for no output at all is a mistake too (except --help and --version).
bool ParseCaptureOptions(int argc, char** argv, CaptureOptions& options, std::string& error);
// The last show frame the run plays: --frames, or the end of the show.
long CaptureLastFrame(const CaptureOptions& options);
// Every --shots frame lies within the run; false with a message naming the first that does not.
bool CheckShotsInRun(const CaptureOptions& options, std::string& error);
// Parses "100,500-510" into frame numbers; false with a message on a malformed list.
bool ParseShotList(const std::string& text, std::set<long>& shots, std::string& error);

// The show frame a WHEN names: a scene's number ("07"), a step's name ("tunnel"), or a show
// time ("1:10.5", "70.5s", counted from the first frame at 0). A scene or step gives its first
// frame, or with last its last. 0 with a message when it names none.
long ParseShowPoint(const std::string& when, bool last, std::string& error);

// Every option the parser knows, as typed.
std::vector<std::string> CaptureOptionNames();

// The usage text (--help): every option of the table with its meaning, the video formats and the
// exit codes.
std::string CaptureUsage();

// The encoder program looked up on the PATH when --ffmpeg does not name one.
#ifdef _WIN32
#define FFMPEG_PROGRAM "ffmpeg.exe"
#else
#define FFMPEG_PROGRAM "ffmpeg"
#endif

// The video formats: the file name's ending, ffmpeg's muxer and the codecs used.
struct VideoContainer {
    const char* extension;
    const char* format;
    const char* videoCodec;
    const char* audioCodec;
};
extern const VideoContainer videoContainers[];
extern const size_t videoContainerCount;
// ".mp4, .mkv, ... or .m4v", for messages.
std::string VideoContainerList();

// The exit codes and what each means; 0 and 1 are the player's own.
constexpr int captureExitUsage = 2;
constexpr int captureExitOutput = 3;
struct CaptureExitCode {
    int code;
    const char* meaning;
};
extern const CaptureExitCode captureExitCodes[];
extern const size_t captureExitCodeCount;

// The H.264 encoder presets --preset takes, fastest first, and the VP9 speed each stands for
// when the video is a .webm (0 slowest, 5 fastest at VP9's "good" deadline).
struct EncoderPreset {
    const char* name;
    int vp9Speed;
};
extern const EncoderPreset encoderPresets[10];
// The preset's row; nullptr for a name that is none of them.
const EncoderPreset* FindEncoderPreset(const std::string& name);
