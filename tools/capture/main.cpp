// tarnis-capture — plays the whole show headless, frame-exactly, as the player would after a
// windowed start, and writes what it shows: PNG frames, a CSV trace of the show's state and a
// video with the music, at any size (points and lines keep their look), supersampled if asked.
// Every pass over the messages is one 10 ms tick of virtual time, so a run is deterministic.
// Depends on the player's code (app/, engine/, scenes/) and the headless backend.
#include <GL/gl.h>
#include <GL/glext.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Backend.h"
#include "BarGraph.h"
#include "CaptureOptions.h"
#include "DemoState.h"
#include "DotCurve.h"
#include "Forms.h"
#include "FramePixels.h"
#include "OffscreenSurface.h"
#include "PictureFrame.h"
#include "PngFile.h"
#include "Console.h"
#include "DataFolder.h"
#include "FileSystem.h"
#include "Report.h"
#include "ShowSound.h"
#include "Show.h"
#include "SoundLibrary.h"
#include "StopRequests.h"
#include "WindowSystem.h"
#include "Unit2.h"
#include "Unit3.h"
#include "VideoWriter.h"

using namespace platform;

namespace {

constexpr int exitUsage = captureExitUsage;
constexpr int exitOutput = captureExitOutput;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Everything one capture run knows, from the command line to the last report. The swap hook
// reaches it from inside the show, so it lives at file scope.
struct CaptureRun {
    CaptureOptions options;
    int surfaceWidth = 0;   // the render surface: the picture size times the supersampling factor
    int surfaceHeight = 0;
    FILE* trace = nullptr;
    bool traceIsFile = false;  // a regular file of ours, removed when the run fails
    long pngFrames = 0;     // PNG frames written, and their bytes
    uint64_t pngBytes = 0;
    long showFrame = 0;     // show frames swapped so far
    long firstFramePlayed = 1;  // after a jump to the step --from lies in, that step's first
    bool outputFailed = false;
    std::string outputError;
    std::vector<uint8_t> surfacePixels;
    std::vector<uint8_t> pixels;
    VideoWriter video;
    bool videoWanted = false;
    bool noVideo = false;   // stopped before the first frame: no video was made
    double videoStart = 0.0;

    Clock::time_point startTime;
    Clock::time_point lastProgress;
    bool progressOnTerminal = false;
    bool progressShown = false;

    // Where the main thread's time went, for the summary at the end.
    struct {
        Clock::time_point programStart = Clock::now();
        Clock::time_point lastSwapDone;
        double loading = 0.0;    // start-up, the loading screen, the music and the pictures
        double drawing = 0.0;    // the show between two swaps, and finishing each frame's drawing
        double readBack = 0.0;   // glReadPixels of a drawn frame
        double handOver = 0.0;   // waiting for a free buffer and passing it to the writer thread
        double pngWriting = 0.0; // reading back, averaging and encoding the PNG frames
    } spent;
};

CaptureRun run;
volatile sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal)
{
    // Stop drawing as Escape would; the video written so far is finished afterwards.
    stopSignal = signal;
    quitRequested = true;
}

void FailOutput(const std::string& what)
{
    if (!run.outputFailed) run.outputError = what;
    run.outputFailed = true;
    // Stop the show as Escape would; nothing more can be written.
    quitRequested = true;
}

void WriteTraceLine()
{
    std::string spectrum;
    if (soundActive) {
        const float* bands = FSOUND_DSP_GetSpectrum();
        for (int i = 0; bands && i < spectrumBarCount; ++i) {
            char v[32];
            std::snprintf(v, sizeof v, "%s%.6g", i ? " " : "", double(bands[i]));
            spectrum += v;
        }
    }
    int n = std::fprintf(run.trace, "%ld,%d,%s,%.17g,%.9g,%.9g,%.9g,%.9g,%d,%s\n", run.showFrame, sequencerStep,
                         ActiveSceneNumbers().c_str(), cameraTargetX, double(sceneClock), double(sceneParamA),
                         double(sceneParamB), double(sceneParamC), sceneRunning ? 1 : 0, spectrum.c_str());
    if (n < 0) FailOutput("cannot write the trace file " + run.options.traceFile + ": " + std::strerror(errno));
}

// The whole surface, bottom row first, into `into`.
void ReadSurface(uint8_t* into)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, run.surfaceWidth, run.surfaceHeight, GL_RGBA, GL_UNSIGNED_BYTE, into);
}

void WriteFramePng()
{
    const Clock::time_point start = Clock::now();
    const CaptureOptions& options = run.options;
    run.surfacePixels.resize(size_t(run.surfaceWidth) * run.surfaceHeight * 4);
    run.pixels.resize(size_t(options.width) * options.height * 4);
    ReadSurface(run.surfacePixels.data());
    // Opaque, as the screen shows it; a supersampled surface averaged down to the picture size.
    AverageDown(run.surfacePixels.data(), options.width, options.height, options.ssaa, run.pixels.data());
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05ld.png", run.showFrame);
    std::string path = options.pngDir + name;
    std::string problem;
    if (WritePng(path, options.width, options.height, run.pixels.data(), true, &problem)) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0) run.pngBytes += uint64_t(st.st_size);
        ++run.pngFrames;
    } else {
        FailOutput("cannot write the frame " + path + ": " + problem);
    }
    run.spent.pngWriting += Seconds(start, Clock::now());
}

// The last show frame written: --to's, or --frames', or the show's last.
long LastFrame()
{
    return CaptureLastFrame(run.options);
}

bool InRange(long f)
{
    return f >= run.options.fromFrame && f <= LastFrame();
}

// The show frame that video frame k shows: the tick nearest its time k / fps, counted from
// the first frame written. Integer arithmetic, so picture and music never drift apart.
long ShowFrameOfVideoFrame(long k)
{
    return (k * showFramesPerSecond * 2 + run.options.fps) / (2 * run.options.fps) + run.options.fromFrame;
}

bool PngWanted(long f)
{
    return !run.options.pngDir.empty() && InRange(f) && (run.options.allShots || run.options.shots.count(f));
}

bool VideoWantsFrame(long f)
{
    return run.videoWanted && f == ShowFrameOfVideoFrame(run.video.Frames());
}

// Frames that no output shows are drawn through the one-pixel scissor: the show's state is the
// same, and under software rendering a run for a few shots takes seconds, not minutes. A shown
// frame is drawn only inside the picture's rectangle, so wide points and lines near its edge
// never spill into the black bars. The choice for a frame is made after the swap before it.
// --draw-all draws every frame in full, as the player does (for timing the whole show).
void ChooseDrawing(long next)
{
    const PictureFrame& frame = CurrentPictureFrame();
    if (!run.options.drawAll && !PngWanted(next) && !VideoWantsFrame(next)) {
        DrawThroughOnePixel(true);
    } else if (frame.width != run.surfaceWidth || frame.height != run.surfaceHeight) {
        glScissor(frame.x, frame.y, frame.width, frame.height);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

std::string HoursMinutesSeconds(double seconds)
{
    const long s = long(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// Frames done of the total, show time, render speed, elapsed and time left: in place on a
// terminal at most ten times a second, else a plain line every ten seconds.
void ShowProgress(bool last)
{
    if (run.options.quiet) return;
    const Clock::time_point now = Clock::now();
    const double sinceLast = Seconds(run.lastProgress, now);
    if (!last && sinceLast < (run.progressOnTerminal ? 0.1 : 10.0)) return;
    if (last && !run.progressShown) return;
    run.lastProgress = now;
    run.progressShown = true;
    const long total = LastFrame();
    const double elapsed = Seconds(run.startTime, now);
    const double rate = elapsed > 0 ? (run.showFrame - run.firstFramePlayed + 1) / elapsed : 0.0;
    const double left = rate > 0 ? (total - run.showFrame) / rate : 0.0;
    char line[160];
    std::snprintf(line, sizeof line, "frame %ld/%ld  show %s  %.1f frames/s  elapsed %s  left %s", run.showFrame, total,
                  HoursMinutesSeconds(double(run.showFrame) / showFramesPerSecond).c_str(), rate,
                  HoursMinutesSeconds(elapsed).c_str(), HoursMinutesSeconds(left).c_str());
    if (run.progressOnTerminal)
        std::fprintf(stderr, "\r\033[K%s%s", line, last ? "\n" : "");
    else
        std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
}

// The frame just swapped into the video: read back and handed to the writer thread.
void SendVideoFrame(Clock::time_point swapped)
{
    // The music follows from the first video frame, cut at the same frame.
    if (run.video.Frames() == 0) run.videoStart = HeadlessClockSeconds();
    // The software renderer draws behind our back: finish first, so read-back is read-back.
    glFinish();
    const Clock::time_point drawn = Clock::now();
    run.spent.drawing += Seconds(swapped, drawn);
    uint8_t* buffer = run.video.FrameBuffer();
    const Clock::time_point free = Clock::now();
    ReadSurface(buffer);
    const Clock::time_point read = Clock::now();
    std::string error;
    if (!run.video.SubmitFrame(error)) FailOutput(error);
    run.spent.readBack += Seconds(free, read);
    run.spent.handOver += Seconds(drawn, free) + Seconds(read, Clock::now());
}

// After every buffer swap: a frame of a scene (not the loading screen) is a show frame.
void OnSwap()
{
    if (showScene00) {
        ChooseDrawing(1);
        return;
    }
    const Clock::time_point swapped = Clock::now();
    if (run.showFrame >= run.firstFramePlayed) run.spent.drawing += Seconds(run.spent.lastSwapDone, swapped);
    ++run.showFrame;
    if (run.showFrame == run.firstFramePlayed) {
        run.startTime = run.lastProgress = swapped;
        run.spent.loading = Seconds(run.spent.programStart, swapped);
    }
    if (stopSignal) quitRequested = true;
    if (run.trace && InRange(run.showFrame)) WriteTraceLine();
    if (PngWanted(run.showFrame)) WriteFramePng();
    if (VideoWantsFrame(run.showFrame)) SendVideoFrame(swapped);
    if (run.showFrame >= LastFrame()) quitRequested = true;
    ShowProgress(false);
    ChooseDrawing(run.showFrame + 1);
    run.spent.lastSwapDone = Clock::now();
}

// One line at the end: how long the capture took and where the time went.
void ShowSummary()
{
    const long played = run.showFrame - run.firstFramePlayed + 1;
    if (run.options.quiet || played <= 0) return;
    const double wall = Seconds(run.spent.programStart, Clock::now());
    auto share = [&](double s) { return wall > 0 ? 100.0 * s / wall : 0.0; };
    char line[400];
    int n = std::snprintf(line, sizeof line,
                          "%ld frames in %.1f s (%.2f x the show's time): loading %.0f%%, drawing %.0f%%, "
                          "read-back %.0f%%, hand-over %.0f%%, PNG writing %.0f%%",
                          played, wall, wall / (double(played) / showFramesPerSecond),
                          share(run.spent.loading), share(run.spent.drawing), share(run.spent.readBack),
                          share(run.spent.handOver), share(run.spent.pngWriting));
    if (run.videoWanted && n > 0 && size_t(n) < sizeof line) {
        const VideoWriter::Times& v = run.video.Spent();
        std::snprintf(line + n, sizeof line - size_t(n),
                      "; writer thread: averaging %.0f%%, waiting for ffmpeg %.0f%%; ffmpeg used %.1f s of processor "
                      "time",
                      share(v.averaging), share(v.piping), v.encoderCpu);
    }
    std::fprintf(stderr, "tarnis-capture: %s\n", line);
}

// The caller's relative paths, made absolute before the show changes folder.
std::string FromCallersFolder(const std::string& path)
{
    if (path.empty() || IsAbsolutePath(path)) return path;
    const std::string cwd = CurrentFolder();
    return cwd.empty() ? path : PathInFolder(cwd, path);
}

// Whether this GL can draw the surface and the largest points the picture asks for; a
// message naming the limit otherwise.
bool CheckRenderLimits(std::string& error)
{
    const CaptureOptions& options = run.options;
    char size[64];
    std::snprintf(size, sizeof size, "%dx%d", run.surfaceWidth, run.surfaceHeight);
    const std::string surface = options.ssaa > 1 ? std::string(size) + " (--ssaa " + std::to_string(options.ssaa) +
                                                       " of " + std::to_string(options.width) + "x" +
                                                       std::to_string(options.height) + ")"
                                                 : std::string(size);
    HeadlessOptions probeOptions;
    probeOptions.width = run.surfaceWidth;
    probeOptions.height = run.surfaceHeight;
    OffscreenSurface probe;
    bool ok = OpenOffscreenSurface(probeOptions, probe);
    GLint viewport[4] = {0, 0, 0, 0};
    GLint maxViewport[2] = {0, 0};
    GLfloat pointRange[2] = {0, 0};
    if (ok) {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
        glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    }
    CloseOffscreenSurface(probe);
    if (!ok || viewport[2] != run.surfaceWidth || viewport[3] != run.surfaceHeight) {
        error = "this GL cannot make a drawing surface of " + surface + "; try a smaller --size or --ssaa";
        return false;
    }
    if (run.surfaceWidth > maxViewport[0] || run.surfaceHeight > maxViewport[1]) {
        error = "this GL draws at most " + std::to_string(maxViewport[0]) + "x" + std::to_string(maxViewport[1]) +
                ", not " + surface + "; try a smaller --size or --ssaa";
        return false;
    }
    const PictureFrame frame = FramePicture(run.surfaceWidth, run.surfaceHeight, options.aspect);
    const double largestPoint = double(dotSize) * frame.height / double(pictureHeight);
    if (largestPoint > pointRange[1]) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "at %s the dots would be %.1f pixels wide, and this GL draws points of at most %.0f; "
                      "try a smaller --size or --ssaa",
                      surface.c_str(), largestPoint, double(pointRange[1]));
        error = text;
        return false;
    }
    return true;
}

// Each step before the show gives the exit code to end with, or nothing to carry on.
using Stop = std::optional<int>;

Stop Refuse(int code, const std::string& message)
{
    std::fprintf(stderr, "tarnis-capture: %s\n", message.c_str());
    return code;
}

// Before anything else, a stop request (SIGINT, SIGTERM, SIGHUP) stops the capture in order; one
// its caller had it ignore stays ignored, as with every program of ours.
void CatchStopSignals()
{
    // File writes in progress carry on; the show stops at its next frame.
    CatchStopRequests(OnStopSignal);
}

std::string ShowTime(long frame)
{
    char text[32];
    const long centis = frame - 1;
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", centis / 6000, centis / 100 % 60, centis % 100);
    return text;
}

// The fourteen steps: what --from and --to take, and where each lies in the show.
void ListScenes()
{
    std::printf("%-5s %-6s %-8s %-6s %-6s %-8s %-7s %s\n", "step", "scenes", "name", "first", "last", "start",
                "length", "shows");
    for (int step = 1; step <= showStepCount; ++step) {
        const long first = stepFirstFrame(step);
        const long last = first + stepFrameCount(step) - 1;
        char length[16];
        std::snprintf(length, sizeof length, "%.2fs", double(last - first + 1) / showFramesPerSecond);
        std::printf("%-5d %-6s %-8s %-6ld %-6ld %-8s %-7s %s\n", step, StepScenes(step).c_str(),
                    showSteps[step - 1].name, first, last, ShowTime(first).c_str(), length, StepTitle(step).c_str());
    }
}

// The options, the surface they ask for, and the outputs' paths made the caller's.
Stop ReadCommandLine(int argc, char** argv)
{
    CaptureOptions& options = run.options;
    std::string error;
    if (!ParseCaptureOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tarnis-capture: %s\n", error.c_str());
        if (error.rfind("nothing to write", 0) == 0) std::fputs(CaptureUsage().c_str(), stderr);
        return exitUsage;
    }
    if (options.help) {
        std::fputs(CaptureUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tarnis-capture %s\n", TARNIS_VERSION);
        return 0;
    }
    if (options.listScenes) {
        ListScenes();
        return 0;
    }
    run.surfaceWidth = options.width * options.ssaa;
    run.surfaceHeight = options.height * options.ssaa;
    options.pngDir = FromCallersFolder(options.pngDir);
    options.traceFile = FromCallersFolder(options.traceFile);
    options.videoFile = FromCallersFolder(options.videoFile);
    // A path to the encoder is the caller's too; a bare name is looked up on the PATH.
    if (VideoWriter::NamesProgramPath(options.ffmpeg)) options.ffmpeg = FromCallersFolder(options.ffmpeg);
    if (!options.videoFile.empty() && !VideoWriter::KnowsContainer(options.videoFile, error))
        return Refuse(exitUsage, error);
    return {};
}

// The show's own folder, and a GL that can draw at the size asked, before any output is made.
Stop EnterShowFolder()
{
    const std::string& dataDir = run.options.dataDir;
    if (!dataDir.empty()) {
        if (!IsFolder(dataDir + "/data")) return Refuse(exitUsage, dataDir + " has no data/ folder");
        if (!EnterFolder(dataDir))
            return Refuse(exitUsage, "cannot enter " + dataDir + ": " + std::strerror(errno));
    } else {
        std::vector<std::string> lookedIn;
        if (!EnterDataFolder(&lookedIn)) {
            std::string places;
            for (const auto& dir : lookedIn) places += (places.empty() ? "" : ", ") + dir;
            return Refuse(exitUsage, "no data/ folder with the show's pictures and music in " + places +
                                         "; give the folder that holds it with --data DIR");
        }
    }
    std::string error;
    if (!CheckRenderLimits(error)) return Refuse(exitUsage, error);
    return {};
}

// Outputs are checked before the show starts, so a bad path costs nothing.
Stop OpenOutputs()
{
    const CaptureOptions& options = run.options;
    if (!options.pngDir.empty() && !IsFolder(options.pngDir) && !MakeFolder(options.pngDir))
        return Refuse(exitOutput, "cannot create the PNG folder " + options.pngDir + ": " + std::strerror(errno));
    if (!options.traceFile.empty()) {
        run.trace = OpenFile(options.traceFile, "w");
        struct stat st;
        run.traceIsFile = run.trace && fstat(fileno(run.trace), &st) == 0 && S_ISREG(st.st_mode);
        if (!run.trace)
            return Refuse(exitOutput,
                          "cannot write the trace file " + options.traceFile + ": " + std::strerror(errno));
        std::fputs("frame,step,scenes,cameraTargetX,sceneClock,sceneParamA,sceneParamB,sceneParamC,sceneRunning,"
                   "spectrum\n",
                   run.trace);
    }
    if (!options.videoFile.empty()) {
        VideoSettings settings;
        settings.width = options.width;
        settings.height = options.height;
        settings.factor = options.ssaa;
        settings.fps = options.fps;
        settings.crf = options.crf;
        settings.preset = options.preset;
        settings.audioBitrate = options.audioBitrate;
        settings.maxRate = options.maxRate;
        settings.ffmpeg = options.ffmpeg;
        std::string error;
        if (!run.video.Open(options.videoFile, settings, error)) {
            run.video.Abandon(false);
            return Refuse(exitOutput, error);
        }
        run.videoWanted = true;
    }
    return {};
}

// The player's show on the headless backend, every swap handed to OnSwap.
void PlayShow()
{
    run.progressOnTerminal = StandardErrorIsTerminal();
    pictureAspect = run.options.aspect;
    HeadlessOptions headless;
    headless.width = run.surfaceWidth;
    headless.height = run.surfaceHeight;
    headless.onSwap = OnSwap;
    SetBackend(CreateHeadlessBackend(headless));
    SoundLibraryUseVirtualClock(HeadlessClockSeconds);
    if (run.options.noSound) soundSuppressed = true;

    Application->OnModalShown = AnswerLauncherWithGo;
    // Frames before --from: the show starts at the step they lie in and plays the rest of the
    // way through the one-pixel scissor.
    playerStart.step = StepOfFrame(run.options.fromFrame);
    onJump = [](long next) {
        run.showFrame = next - 1;
        run.firstFramePlayed = next;
        ChooseDrawing(next);
    };
    // A signal before the show: stop without loading anything.
    if (!stopSignal) RunApplication();
    ShowProgress(true);
}

// The video given its music and put in place, the trace closed, the summary shown.
void FinishOutputs()
{
    std::string error;
    if (run.videoWanted && !run.outputFailed) {
        if (stopSignal && run.video.Frames() == 0) {
            run.video.Abandon(false);
            run.noVideo = true;
        } else if (!run.video.Finish(run.videoStart, error)) {
            FailOutput(error);
        }
    }
    if (run.trace && std::fclose(run.trace) != 0)
        FailOutput("cannot write the trace file " + run.options.traceFile + ": " + std::strerror(errno));
    run.trace = nullptr;
    ShowSummary();
}

std::string SizeText(uint64_t bytes)
{
    char text[32];
    if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KiB", double(bytes) / 1024.0);
    else std::snprintf(text, sizeof text, "%.1f MiB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

uint64_t FileBytes(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

// Show time as m:ss.hh.
std::string ShowTimeText(double seconds)
{
    const long hundredths = long(seconds * 100.0 + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}

// The closing lines of a run that ended well: each file written, its size and its length.
void ReportWritten()
{
    const CaptureOptions& options = run.options;
    if (options.quiet) return;
    const std::string shown = ShowTimeText(double(run.showFrame) / showFramesPerSecond);
    if (run.videoWanted) {
        const long frames = run.video.Frames();
        Report("wrote %s: %s, %s (%ld frames at %d per second, with the music)", options.videoFile.c_str(),
               SizeText(FileBytes(options.videoFile)).c_str(), ShowTimeText(double(frames) / options.fps).c_str(),
               frames, options.fps);
    }
    if (!options.pngDir.empty())
        Report("wrote %ld PNG frames to %s: %s", run.pngFrames, options.pngDir.c_str(), SizeText(run.pngBytes).c_str());
    if (!options.traceFile.empty())
        Report("wrote the trace %s: %s, %ld frames (%s of the show)", options.traceFile.c_str(),
               SizeText(FileBytes(options.traceFile)).c_str(), run.showFrame, shown.c_str());
}

// How the run ended, said once: a failed output, a stop by signal, or nothing (code 0).
int ReportEnd()
{
    if (run.outputFailed) {
        std::string kept = run.videoWanted ? run.video.Abandon(run.options.keepPartial) : "";
        Report("%s", run.outputError.c_str());
        if (!kept.empty()) Report("%s", kept.c_str());
        // A trace cut short is no trace of the show: it goes unless asked to stay.
        if (run.traceIsFile && run.options.keepPartial)
            Report("the trace written so far is kept in %s", run.options.traceFile.c_str());
        else if (run.traceIsFile && RemoveFile(run.options.traceFile))
            Report("the unfinished trace %s was removed (--keep-partial keeps it)", run.options.traceFile.c_str());
        return exitOutput;
    }
    if (!stopSignal) {
        ReportWritten();
        return 0;
    }
    char where[200];
    std::snprintf(where, sizeof where, "stopped by %s at show frame %ld (%.2f s)",
                  StopRequestName(stopSignal), run.showFrame,
                  double(run.showFrame) / showFramesPerSecond);
    std::string text = where;
    if (run.noVideo) {
        text += "; no frame had been drawn, so no video was written";
    } else if (run.videoWanted) {
        const long frames = run.video.Frames();
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f s", double(frames) / run.options.fps);
        text += "; " + run.options.videoFile + " holds " + std::to_string(frames) + " frames (" + seconds +
                ") with their music";
    }
    Report("%s", text.c_str());
    return 128 + stopSignal;
}

}  // namespace

int main(int argc, char** argv)
{
    SetProgramName("tarnis-capture");
    CatchStopSignals();
    if (Stop stop = ReadCommandLine(argc, argv)) return *stop;
    // Writes to a reader that went away fail with a message instead of ending the program.
#ifdef SIGPIPE
    signal(SIGPIPE, SIG_IGN);
#endif
    if (Stop stop = EnterShowFolder()) return *stop;
    if (Stop stop = OpenOutputs()) return *stop;
    PlayShow();
    FinishOutputs();
    return ReportEnd();
}
