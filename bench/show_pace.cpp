// show_pace — how the whole show paces on the renderer at hand: the player's show run headless
// with its music, as the capture tool runs it, every Nth show frame drawn in full and timed
// (FinishFrame included: the frame is on the surface), the rest through the one-pixel scissor.
// Per scene and for the whole show: median and 95th percentile of the frame's wall time, the main
// thread's CPU time, and for the dot scenes the dots sent per frame; then the start-up from GO! to
// the show's first frame and the peak resident memory. Prints a table and writes the figures as
// tab-separated lines for docs/PERFORMANCE.md (bench/performance.sh). --step plays one step of the
// show alone, from its start state as the capture tool's --from does, for a profiler. Over the
// fixed-function GL layer, also the draw calls and the bytes of vertices and indices it hands
// GLES per timed frame (median, per scene), from the layer's own counter.
// In a browser (bench/web_pace.py) the same, as a module of the page; there is no CPU clock there,
// so the CPU figures are "-".
// Depends on the headless backend and the whole program.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Backend.h"
#include "DataFolder.h"
#include "DemoState.h"
#include "DrawingGL.h"
#include "FinishFrame.h"
#include "Forms.h"
#include "OpaqueDots.h"
#include "ResidentMemory.h"
#include "Show.h"
#include "ShowSound.h"
#include "SoundLibrary.h"
#include "WindowSystem.h"
#include "Unit2.h"
#include "Unit3.h"

using namespace platform;

namespace {

struct SceneFrames {
    std::vector<double> wallMs, cpuMs;
    std::vector<int> dotsSent;
    std::vector<long long> draws, bytes;  // handed to GLES by the layer
};

long every = 4;
long showFrame = 0;
std::string currentScenes, previousScenes;
std::map<std::string, SceneFrames> scenes;
SceneFrames wholeShow;  // every timed frame, of every scene
int onlyStep = 0;       // with --step: the step played alone
double frameStart = 0.0, frameCpuStart = 0.0, goAt = 0.0, firstFrameAt = -1.0, goCpu = 0.0, firstFrameCpu = 0.0;
// The span of the show frames played on the system's wall clock, which a profiler's samples can
// be lined up with (perf record -k CLOCK_REALTIME); the same clock under Wine. Written with the
// number of frames played in it.
double playedFrom = 0.0, playedTo = 0.0;
bool timedFrame = false;
GLLayerCounts layerAtStart;  // the layer's totals when the frame began

// Whether the system has the CPU-time clocks (a browser has not).
bool HaveCpuClocks()
{
    timespec ts;
    return clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0;
}

double Seconds(clockid_t clock)
{
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return 0.0;
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// A CPU time in ms for the table and the TSV, or "-" without the clocks.
std::string CpuText(double value, const char* format)
{
    if (!HaveCpuClocks()) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The next frame is drawn in full and timed, or goes through the one-pixel scissor.
void ChooseNext(long next)
{
    timedFrame = next == 1 || next % every == 0;
    DrawThroughOnePixel(!timedFrame);
    frameStart = Seconds(CLOCK_MONOTONIC);
    frameCpuStart = Seconds(CLOCK_THREAD_CPUTIME_ID);
    layerAtStart = GLLayerTotals();
}

void OnSwap()
{
    FinishFrame();
    const double wall = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
    if (showScene00) {
        ChooseNext(1);
        return;
    }
    ++showFrame;
    if (showFrame == 1) {
        firstFrameAt = wall;
        firstFrameCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        playedFrom = Seconds(CLOCK_REALTIME);
    }
    playedTo = Seconds(CLOCK_REALTIME);
    currentScenes = ActiveSceneNumbers();
    // A scene's first frame also carries its Init; it is not timed.
    const bool firstOfScene = currentScenes != previousScenes;
    previousScenes = currentScenes;
    if (timedFrame && !firstOfScene) {
        SceneFrames& s = scenes[currentScenes];
        s.wallMs.push_back((wall - frameStart) * 1000.0);
        s.cpuMs.push_back((cpu - frameCpuStart) * 1000.0);
        if (showScene02 || showScene14) s.dotsSent.push_back(opaqueDotsSent);
        const GLLayerCounts layer = GLLayerTotals();
        s.draws.push_back(layer.draws - layerAtStart.draws);
        s.bytes.push_back(layer.bytes - layerAtStart.bytes);
        wholeShow.wallMs.push_back(s.wallMs.back());
        wholeShow.cpuMs.push_back(s.cpuMs.back());
    }
    ChooseNext(showFrame + 1);
}

template <typename T>
T Quantile(std::vector<T> v, double q)
{
    if (v.empty()) return T();
    std::sort(v.begin(), v.end());
    size_t i = size_t(q * double(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

}  // namespace

int main(int argc, char** argv)
{
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--every") && i + 1 < argc) {
            every = std::atol(argv[++i]);
        } else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--step") && i + 1 < argc) {
            onlyStep = FindStep(argv[++i]);
            if (!onlyStep) {
                std::fprintf(stderr, "show_pace: '%s' is no scene (01 to 15) or step name\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: show_pace [--every N] [--out FILE.tsv] [--step SCENE|NAME]\n");
            return 2;
        }
    }
    if (every < 1) every = 1;

    HeadlessOptions headless;
    headless.width = 800;
    headless.height = 600;
    headless.onSwap = OnSwap;
    SetBackend(CreateHeadlessBackend(headless));
    SoundLibraryUseVirtualClock(HeadlessClockSeconds);
    EnterDataFolder();
    Application->OnModalShown = [](TForm* form) {
        goAt = Seconds(CLOCK_MONOTONIC);
        goCpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        AnswerLauncherWithGo(form);
    };
    std::string renderer;
    onStepDone = [&renderer](int step) {
        if (renderer.empty()) renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (step == onlyStep) quitRequested = true;
    };
    if (onlyStep) playerStart.step = onlyStep;
    const long residentBefore = ResidentKiB();
    RunApplication();

    const long peakKiB = ResidentKiB(true);
    // Binary: the same lines on both systems, for the scripts that read them.
    FILE* tsv = out ? std::fopen(out, "wb") : nullptr;
    std::printf("renderer: %s; dots: %s; every %ld. frame drawn in full\n", renderer.c_str(),
                dotDrawing == DotDrawing::Plain ? "plain" : "fast", every);
    std::printf("%-6s %6s %9s %9s %9s %9s %7s %9s   %s\n", "scene", "frames", "median", "p95", "cpu med", "cpu/wall",
                "draws", "kB up", "dots sent min/median/max");
    for (auto& [name, s] : scenes) {
        const double median = Quantile(s.wallMs, 0.5), p95 = Quantile(s.wallMs, 0.95);
        const double cpu = Quantile(s.cpuMs, 0.5);
        char dots[64] = "";
        if (!s.dotsSent.empty())
            std::snprintf(dots, sizeof dots, "%d/%d/%d", *std::min_element(s.dotsSent.begin(), s.dotsSent.end()),
                          Quantile(s.dotsSent, 0.5), *std::max_element(s.dotsSent.begin(), s.dotsSent.end()));
        // Draw calls and kB handed to GLES in a frame (0 on the system's GL, which has no layer).
        const long long draws = Quantile(s.draws, 0.5);
        const double kB = double(Quantile(s.bytes, 0.5)) / 1000.0;
        std::printf("%-6s %6zu %7.2fms %7.2fms %9s %9s %7lld %9.1f   %s\n", name.c_str(), s.wallMs.size(), median, p95,
                    CpuText(cpu, "%.2fms").c_str(), CpuText(median > 0 ? 100.0 * cpu / median : 0.0, "%.0f%%").c_str(),
                    draws, kB, dots);
        if (tsv)
            std::fprintf(tsv, "scene\t%s\t%zu\t%.2f\t%.2f\t%s\t%s\t%lld\t%.1f\n", name.c_str(), s.wallMs.size(), median,
                         p95, CpuText(cpu, "%.2f").c_str(), dots[0] ? dots : "-", draws, kB);
    }
    if (!wholeShow.wallMs.empty()) {
        const double median = Quantile(wholeShow.wallMs, 0.5), p95 = Quantile(wholeShow.wallMs, 0.95);
        const double cpu = Quantile(wholeShow.cpuMs, 0.5);
        std::printf("%-6s %6zu %7.2fms %7.2fms %9s %9s\n", "show", wholeShow.wallMs.size(), median, p95,
                    CpuText(cpu, "%.2fms").c_str(), CpuText(median > 0 ? 100.0 * cpu / median : 0.0, "%.0f%%").c_str());
        if (tsv)
            std::fprintf(tsv, "show\t%zu\t%.2f\t%.2f\t%s\n", wholeShow.wallMs.size(), median, p95,
                         CpuText(cpu, "%.2f").c_str());
    }
    const double startup = firstFrameAt >= 0 ? firstFrameAt - goAt : -1.0;
    const double startupCpu = firstFrameAt >= 0 ? firstFrameCpu - goCpu : -1.0;
    std::printf("start-up, GO! to the first frame of scene 01: %.3f s (CPU of all threads: %s s)\n", startup,
                CpuText(startupCpu, "%.3f").c_str());
    std::printf("resident memory: %.0f MB before the show, peak %.0f MB\n", residentBefore / 1024.0,
                peakKiB / 1024.0);
    if (tsv) {
        std::fprintf(tsv, "startup\t%.3f\n", startup);
        std::fprintf(tsv, "startupCpu\t%s\n", CpuText(startupCpu, "%.3f").c_str());
        std::fprintf(tsv, "peakMB\t%.0f\n", peakKiB / 1024.0);
        std::fprintf(tsv, "renderer\t%s\n", renderer.c_str());
        std::fprintf(tsv, "played\t%.6f\t%.6f\t%ld\n", playedFrom, playedTo, showFrame - 1);
        std::fclose(tsv);
    }
    return 0;
}
