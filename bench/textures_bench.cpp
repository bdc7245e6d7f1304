// textures_bench — loading the show's 32 textures from data/ (relative to the current folder)
// in a headless GL context with software rendering: the whole load as the show does it (once
// cold, as the show meets it, then repeated), and its three parts apart: JPEG decoding, resampling to the texture size, and building the
// mipmap chain (with, for comparison, the upload of level 0 alone).
// Depends on Google Benchmark, the headless backend, engine/Textures, platform/PictureDecoder.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>
#include <vector>

#include "Backend.h"
#include "DemoState.h"
#include "Forms.h"
#include "OffscreenSurface.h"
#include "PictureDecoder.h"
#include "WindowSystem.h"
#include "Textures.h"

using namespace platform;

namespace {

int messageBoxes = 0;

// One small offscreen surface with a current context for the whole run.
bool OpenContext()
{
    static const bool open = [] {
        HeadlessOptions options;
        options.width = 64;
        options.height = 64;
        options.onMessageBox = [](const char*, const char*) { ++messageBoxes; };
        static OffscreenSurface surface;
        if (!OpenOffscreenSurface(options, surface)) return false;
        GetCurrentDirectoryA(startDirectory, startDirectorySize);
        return true;
    }();
    return open;
}

std::string SlotPath(int slot)
{
    std::string path = std::string(startDirectory) + "/";
    for (const char* c = textureSlotFiles[slot]; *c; ++c) path += *c == '\\' ? '/' : *c;
    return path;
}

// The slots' pictures at each stage, made once.
struct Stage {
    int texW = 0, texH = 0;
    int decodedW = 0, decodedH = 0;
    std::vector<uint8_t> decoded;  // RGB, as the decoder gives it
    std::vector<uint8_t> texture;  // RGBA, as OpenGL receives it
};

const std::vector<Stage>* Stages()
{
    static std::vector<Stage> stages;
    static bool ready = false;
    if (ready) return &stages;
    const int maxSide = MaxTextureSide();
    for (int slot = 0; slot < textureSlotCount; ++slot) {
        Picture* picture = LoadPicture(SlotPath(slot).c_str());
        if (!picture) return nullptr;
        Stage s;
        int w = 0, h = 0;
        GetPictureSize(picture, &w, &h);
        s.texW = TextureSide(w, maxSide);
        s.texH = TextureSide(h, maxSide);
        const bool ok = DecodePicture(picture, s.texW, s.texH, s.decoded, &s.decodedW, &s.decodedH);
        FreePicture(picture);
        if (!ok) return nullptr;
        s.texture.resize(size_t(s.texW) * s.texH * 4);
        ResamplePicture(s.decoded.data(), s.decodedW, s.decodedH, s.texture.data(), s.texW, s.texH);
        stages.push_back(std::move(s));
    }
    ready = true;
    return &stages;
}

bool Ready(benchmark::State& state)
{
    if (!OpenContext()) {
        state.SkipWithError("no headless GL context");
        return false;
    }
    if (!Stages()) {
        state.SkipWithError("data/01.jpg ... data/27.jpg missing or unreadable in the current folder");
        return false;
    }
    return true;
}

void DeleteTextures(const std::vector<GLuint>& names)
{
    glDeleteTextures(GLsizei(names.size()), names.data());
    glFinish();
}

// The load exactly as the show meets it: once, first thing in a fresh context and process.
void BM_FirstLoad(benchmark::State& state)
{
    if (!OpenContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    for (auto _ : state) {
        messageBoxes = 0;
        LoadAllTextures();
        glFinish();
        state.PauseTiming();
        if (messageBoxes) state.SkipWithError("a slot failed to load (run from the repository's root)");
        DeleteTextures(std::vector<GLuint>(textureSlots, textureSlots + textureSlotCount));
        state.ResumeTiming();
    }
}

void BM_LoadAllTextures(benchmark::State& state)
{
    if (!Ready(state)) return;
    for (auto _ : state) {
        messageBoxes = 0;
        LoadAllTextures();
        glFinish();
        state.PauseTiming();
        if (messageBoxes) state.SkipWithError("a slot failed to load");
        DeleteTextures(std::vector<GLuint>(textureSlots, textureSlots + textureSlotCount));
        state.ResumeTiming();
    }
}

void BM_Decode(benchmark::State& state)
{
    if (!Ready(state)) return;
    const std::vector<Stage>& stages = *Stages();
    std::vector<uint8_t> rgb;
    for (auto _ : state) {
        for (int slot = 0; slot < textureSlotCount; ++slot) {
            Picture* picture = LoadPicture(SlotPath(slot).c_str());
            int w = 0, h = 0;
            DecodePicture(picture, stages[size_t(slot)].texW, stages[size_t(slot)].texH, rgb, &w, &h);
            FreePicture(picture);
            benchmark::DoNotOptimize(rgb.data());
        }
    }
}

void BM_Resample(benchmark::State& state)
{
    if (!Ready(state)) return;
    const std::vector<Stage>& stages = *Stages();
    std::vector<uint8_t> rgba(size_t(4096) * 4096 * 4);
    for (auto _ : state) {
        for (const Stage& s : stages) {
            ResamplePicture(s.decoded.data(), s.decodedW, s.decodedH, rgba.data(), s.texW, s.texH);
            benchmark::DoNotOptimize(rgba.data());
        }
    }
}

// Upload with the whole mipmap chain (withMipmaps) or level 0 alone.
void Upload(benchmark::State& state, bool withMipmaps)
{
    if (!Ready(state)) return;
    const std::vector<Stage>& stages = *Stages();
    std::vector<GLuint> names(stages.size());
    for (auto _ : state) {
        glGenTextures(GLsizei(names.size()), names.data());
        for (size_t i = 0; i < stages.size(); ++i) {
            const Stage& s = stages[i];
            glBindTexture(GL_TEXTURE_2D, names[i]);
            if (withMipmaps) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                gluBuild2DMipmaps(GL_TEXTURE_2D, 3, s.texW, s.texH, GL_RGBA, GL_UNSIGNED_BYTE, s.texture.data());
            } else {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexImage2D(GL_TEXTURE_2D, 0, 3, s.texW, s.texH, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.texture.data());
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        glFinish();
        state.PauseTiming();
        DeleteTextures(names);
        state.ResumeTiming();
    }
}

void BM_Mipmaps(benchmark::State& state)
{
    Upload(state, true);
}

void BM_Level0Only(benchmark::State& state)
{
    Upload(state, false);
}

}  // namespace

BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LoadAllTextures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Resample)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Mipmaps)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level0Only)->Unit(benchmark::kMillisecond)->UseRealTime();
