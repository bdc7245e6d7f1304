// scenes_bench — how long one frame of each scene takes to draw at the window's 800 by 600 with
// the renderer at hand (Mesa's software renderer on a machine without a GPU): the show's pace is
// one frame per 10 ms tick, so a scene slower than that plays slower than the music there.
// Each scene starts from its Init, after the textures are loaded, and draws one frame per
// iteration as the render tick does (clear, camera, Draw), finished with glFinish.
// Depends on Google Benchmark, the offscreen surface, engine/ and scenes/.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <string>

#include "DemoState.h"
#include "OffscreenSurface.h"
#include "Scenes.h"
#include "WindowSystem.h"
#include "Textures.h"
#include "Unit2.h"

using namespace platform;

namespace {

constexpr int frameWidth = 800;
constexpr int frameHeight = 600;

// One window-sized surface with the window's projection and the 32 textures, for the whole run.
bool OpenShowSurface()
{
    static const bool open = [] {
        HeadlessOptions options;
        options.width = frameWidth;
        options.height = frameHeight;
        static OffscreenSurface surface;
        if (!OpenOffscreenSurface(options, surface)) return false;
        SetWindowGLDefaults();
        SetWindowProjection(frameWidth, frameHeight);
        GetCurrentDirectoryA(startDirectory, startDirectorySize);
        LoadAllTextures();
        return true;
    }();
    return open;
}

struct SceneEntry {
    const char* name;
    void (*init)();
    void (*draw)();
};

void DrawSceneFrames(benchmark::State& state, const SceneEntry& scene)
{
    if (!OpenShowSurface()) {
        state.SkipWithError("no GL surface");
        return;
    }
    scene.init();
    // Held at the centre: the pans would move the scene out of view and make it cheap.
    cameraTargetX = 0.0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        gluLookAt(0.0, 0.0, 14.0, cameraTargetX, 0.0, 0.0, 0.0, 1.0, 0.0);
        glPushMatrix();
        scene.draw();
        glPopMatrix();
        glFinish();
        cameraTargetX = 0.0;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

const SceneEntry scenes[] = {
    {"01", InitScene01, DrawScene01}, {"02", InitScene02, DrawScene02}, {"03", InitScene03, DrawScene03},
    {"04", InitScene04, DrawScene04}, {"05", InitScene05, DrawScene05}, {"06", InitScene06, DrawScene06},
    {"07", InitScene07, DrawScene07}, {"08", InitScene08, DrawScene08}, {"09", InitScene09, DrawScene09},
    {"10", InitScene10, DrawScene10}, {"11", InitScene11, DrawScene11}, {"12", InitScene12, DrawScene12},
    {"13", InitScene13, DrawScene13}, {"14", InitScene14, DrawScene14}, {"15", InitScene15, DrawScene15},
};

// TARNIS_BENCH_ITERATIONS=N draws N frames per scene (30 by default): more for a profile.
int FramesPerScene()
{
    const char* n = std::getenv("TARNIS_BENCH_ITERATIONS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 30;
}

const bool registered = [] {
    for (const SceneEntry& scene : scenes)
        benchmark::RegisterBenchmark((std::string("Scene") + scene.name).c_str(),
                                     [&scene](benchmark::State& state) { DrawSceneFrames(state, scene); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(FramesPerScene())
            ->UseRealTime();
    return true;
}();

}  // namespace
