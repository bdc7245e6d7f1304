// tarnis-capture — plays the whole show headless, frame-exactly, as the player would after a
// windowed start, and writes what it shows: PNG frames and a CSV trace of the show's state.
// Every pass over the messages is one 10 ms tick of virtual time, so a run is deterministic.
// Depends on the player's code (app/, engine/, scenes/) and the headless backend.
#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Backend.h"
#include "CaptureOptions.h"
#include "DemoState.h"
#include "Forms.h"
#include "PngFile.h"
#include "Sound.h"
#include "SoundLibrary.h"
#include "System.h"
#include "Unit2.h"
#include "Unit3.h"
#include "VideoWriter.h"

namespace {

constexpr int exitUsage = 2;
constexpr int exitOutput = 3;

CaptureOptions options;
FILE* trace = nullptr;
long showFrame = 0;
bool outputFailed = false;
std::string outputError;
std::vector<uint8_t> pixels;
VideoWriter video;
bool videoWanted = false;
double videoStart = 0.0;

void FailOutput(const std::string& what)
{
    if (!outputFailed) outputError = what;
    outputFailed = true;
    // Stop the show as Escape would; nothing more can be written.
    quitRequested = true;
}

// The scenes whose flags are set, in show order, joined by '+'.
std::string ActiveScenes()
{
    const bool* flags[] = {&showScene01, &showScene02, &showScene03, &showScene04, &showScene05,
                           &showScene06, &showScene07, &showScene08, &showScene09, &showScene10,
                           &showScene11, &showScene12, &showScene13, &showScene14, &showScene15};
    std::string s;
    for (int i = 0; i < 15; ++i) {
        if (!*flags[i]) continue;
        char nn[4];
        std::snprintf(nn, sizeof nn, "%02d", i + 1);
        if (!s.empty()) s += '+';
        s += nn;
    }
    return s;
}

void WriteTraceLine()
{
    std::string spectrum;
    if (soundActive) {
        const float* bands = FSOUND_DSP_GetSpectrum();
        for (int i = 0; bands && i < 39; ++i) {
            char v[32];
            std::snprintf(v, sizeof v, "%s%.6g", i ? " " : "", double(bands[i]));
            spectrum += v;
        }
    }
    int n = std::fprintf(trace, "%ld,%d,%s,%.17g,%.9g,%.9g,%.9g,%.9g,%d,%s\n", showFrame, sequencerStep,
                         ActiveScenes().c_str(), cameraTargetX, double(sceneClock), double(sceneParamA),
                         double(sceneParamB), double(sceneParamC), sceneRunning ? 1 : 0, spectrum.c_str());
    if (n < 0) FailOutput("cannot write the trace file " + options.traceFile + ": " + std::strerror(errno));
}

// The frame on the surface, bottom row first, opaque as the screen shows it.
void ReadFramePixels()
{
    pixels.resize(size_t(options.width) * options.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, options.width, options.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
}

void WriteFramePng()
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05ld.png", showFrame);
    std::string path = options.pngDir + name;
    if (!WritePng(path, options.width, options.height, pixels.data(), true)) FailOutput("cannot write " + path);
}

// Whether show frame f ends up in an output as a picture.
bool PictureWanted(long f)
{
    return videoWanted || (!options.pngDir.empty() && (options.allShots || options.shots.count(f)));
}

// Frames that no output shows are drawn through a one-pixel scissor: the show's state is the
// same, and under software rendering a run for a few shots takes seconds, not minutes. The
// choice for a frame is made after the swap before it. --draw-all draws them all, as the
// player does.
void ChooseDrawing(long next)
{
    if (options.drawAll || PictureWanted(next)) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        glScissor(0, 0, 1, 1);
        glEnable(GL_SCISSOR_TEST);
    }
}

// After every buffer swap: a frame of a scene (not the loading screen) is a show frame.
void OnSwap()
{
    if (showScene00) {
        ChooseDrawing(1);
        return;
    }
    ++showFrame;
    if (trace) WriteTraceLine();
    bool png = !options.pngDir.empty() && (options.allShots || options.shots.count(showFrame));
    if (PictureWanted(showFrame)) ReadFramePixels();
    if (png) WriteFramePng();
    if (videoWanted) {
        // Frame k stands for the 10 ms tick it was drawn on; the music follows from frame 1.
        if (showFrame == 1) videoStart = HeadlessClockSeconds();
        if (!video.WriteFrame(pixels.data())) FailOutput("cannot pass frames to ffmpeg for " + options.videoFile);
    }
    if (options.frames && showFrame >= options.frames) quitRequested = true;
    ChooseDrawing(showFrame + 1);
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    if (!ParseCaptureOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tarnis-capture: %s\n", error.c_str());
        return exitUsage;
    }
    if (options.help) {
        std::fputs(captureUsage, stdout);
        return 0;
    }

    // Outputs are checked before the show starts, so a bad path costs nothing.
    if (!options.pngDir.empty()) {
        if (!IsDirectory(options.pngDir) && mkdir(options.pngDir.c_str(), 0777) != 0) {
            std::fprintf(stderr, "tarnis-capture: cannot create the PNG folder %s: %s\n", options.pngDir.c_str(),
                         std::strerror(errno));
            return exitOutput;
        }
        // The show runs from its own folder; keep the frames where the caller meant them.
        char resolved[4096];
        if (realpath(options.pngDir.c_str(), resolved)) options.pngDir = resolved;
    }
    if (!options.traceFile.empty()) {
        trace = std::fopen(options.traceFile.c_str(), "w");
        if (!trace) {
            std::fprintf(stderr, "tarnis-capture: cannot write the trace file %s: %s\n", options.traceFile.c_str(),
                         std::strerror(errno));
            return exitOutput;
        }
        std::fputs("frame,step,scenes,cameraTargetX,sceneClock,sceneParamA,sceneParamB,sceneParamC,sceneRunning,"
                   "spectrum\n",
                   trace);
    }
    if (!options.videoFile.empty()) {
        // The show runs from its own folder; keep the video where the caller meant it.
        if (options.videoFile[0] != '/') {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd)) options.videoFile = std::string(cwd) + "/" + options.videoFile;
        }
        if (!video.Open(options.videoFile, options.width, options.height, 100, error)) {
            std::fprintf(stderr, "tarnis-capture: %s\n", error.c_str());
            return exitOutput;
        }
        videoWanted = true;
    }
    // Output paths were resolved above; now the show's own folder.
    if (!options.dataDir.empty()) {
        if (!IsDirectory(options.dataDir + "/data")) {
            std::fprintf(stderr, "tarnis-capture: %s has no data/ folder\n", options.dataDir.c_str());
            return exitUsage;
        }
        if (chdir(options.dataDir.c_str()) != 0) {
            std::fprintf(stderr, "tarnis-capture: cannot enter %s: %s\n", options.dataDir.c_str(), std::strerror(errno));
            return exitUsage;
        }
    } else {
        EnterDataFolder();
    }

    HeadlessOptions headless;
    headless.width = options.width;
    headless.height = options.height;
    headless.onSwap = OnSwap;
    SetBackend(CreateHeadlessBackend(headless));
    SoundLibraryUseVirtualClock(HeadlessClockSeconds);
    if (options.noSound) soundSuppressed = true;

    Application->OnModalShown = AnswerLauncherWithGo;
    RunApplication();

    if (videoWanted && !outputFailed && !video.Finish(videoStart, error)) FailOutput(error);
    if (trace && std::fclose(trace) != 0) FailOutput("cannot write the trace file " + options.traceFile);
    if (outputFailed) {
        std::fprintf(stderr, "tarnis-capture: %s\n", outputError.c_str());
        return exitOutput;
    }
    return 0;
}
