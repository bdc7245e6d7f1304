// sound_bench — the sound library's costs: loading a 3-minute MP3 (what the show waits for, and
// the whole decoding behind it), the spectrum each frame asks for (on the virtual clock, and
// the analysis alone), and the audio callback's mixing of one device buffer, with a count of
// the allocations it makes (none). The MP3 is made here from generated tones with the lame
// encoder. Depends on Google Benchmark and platform/SoundLibrary, SoundDecoder, SoundMixer and
// SoundAnalysis.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "SoundDecoder.h"
#include "SoundLibrary.h"
#include "SoundMixer.h"
#include "SoundAnalysis.h"

// Every allocation of the program is counted, to show what the mixing makes. (The replaced new
// and delete are a matching pair; GCC cannot see that through inlining.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int mixRate = 44100;
constexpr double pieceSeconds = 180.0;

double benchNow = 0.0;
double BenchClock()
{
    return benchNow;
}

// A 3-minute stereo MP3 of a few wandering tones and a little noise, made once per run.
const std::string& LongPiece()
{
    static const std::string path = [] {
        std::string file = "/tmp/tarnis-sound-bench-" + std::to_string(getpid()) + ".mp3";
        std::string raw = file + ".raw";
        {
            std::ofstream out(raw, std::ios::binary);
            const double pi = std::acos(-1.0);
            uint32_t noise = 1;
            const long frames = static_cast<long>(pieceSeconds * mixRate);
            for (long i = 0; i < frames; ++i) {
                double t = static_cast<double>(i) / mixRate;
                noise = noise * 1664525u + 1013904223u;
                double v = 0.3 * std::sin(2 * pi * (220.0 + 20.0 * std::sin(t)) * t) +
                           0.2 * std::sin(2 * pi * 1318.5 * t) * (0.5 + 0.5 * std::sin(3.0 * t)) +
                           0.05 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
                auto s = static_cast<int16_t>(std::lround(v * 32767.0));
                out.write(reinterpret_cast<const char*>(&s), 2);
                out.write(reinterpret_cast<const char*>(&s), 2);
            }
        }
        std::string command = "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m j -b 192 '" + raw +
                              "' '" + file + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "sound_bench: lame could not make %s\n", file.c_str());
        std::remove(raw.c_str());
        std::atexit([] { std::remove(LongPiece().c_str()); });
        return file;
    }();
    return path;
}

void StartOnVirtualClock()
{
    SoundLibraryUseVirtualClock(BenchClock);
    benchNow = 0.0;
    FSOUND_Init(mixRate, 32, 0);
}

// What the show waits for: the load returns once the head is decoded; the rest follows in the
// background.
void BM_LoadMusic(benchmark::State& state)
{
    const std::string& file = LongPiece();
    StartOnVirtualClock();
    for (auto _ : state) {
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, file.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        if (!sample) state.SkipWithError("the music did not load");
        state.PauseTiming();
        FSOUND_Sample_Free(sample);
        state.ResumeTiming();
    }
    FSOUND_Close();
}
BENCHMARK(BM_LoadMusic)->Unit(benchmark::kMillisecond);

// The load and the whole decoding: the last frame of the piece can be mixed.
void BM_LoadAndDecodeWholeMusic(benchmark::State& state)
{
    const std::string& file = LongPiece();
    StartOnVirtualClock();
    float frame[2];
    for (auto _ : state) {
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, file.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        if (!sample) state.SkipWithError("the music did not load");
        FSOUND_PlaySound(0, sample);
        SoundLibraryRenderMix(pieceSeconds - 0.01, 1, frame);
        state.PauseTiming();
        FSOUND_Sample_Free(sample);
        state.ResumeTiming();
    }
    FSOUND_Close();
}
BENCHMARK(BM_LoadAndDecodeWholeMusic)->Unit(benchmark::kMillisecond);

// One frame's spectrum while the music plays, the clock 10 ms further each time.
void BM_SpectrumPerFrame(benchmark::State& state)
{
    const std::string& file = LongPiece();
    StartOnVirtualClock();
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, file.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    FSOUND_PlaySound(0, sample);
    FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), true);
    float frame[2];
    SoundLibraryRenderMix(pieceSeconds - 0.01, 1, frame);  // decoded to the end first
    benchNow = 1.0;
    for (auto _ : state) {
        benchNow += 0.01;
        if (benchNow > pieceSeconds) benchNow = 1.0;
        benchmark::DoNotOptimize(FSOUND_DSP_GetSpectrum());
    }
    FSOUND_Sample_Free(sample);
    FSOUND_Close();
}
BENCHMARK(BM_SpectrumPerFrame)->Unit(benchmark::kMicrosecond);

// One device buffer (1024 frames) of the looping piece, its volume changing every eighth buffer
// so that most buffers glide, as during a fade.
void BM_MixDeviceBuffer(benchmark::State& state)
{
    std::ifstream in(LongPiece(), std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::shared_ptr<DecodedMusic> music = DecodedMusic::Decode(bytes, mixRate);
    if (!music) {
        state.SkipWithError("the music did not decode");
        return;
    }
    music->WaitComplete();
    MixerVoice voice;
    voice.Start(music.get(), true, 255);
    std::vector<float> buffer(2 * 1024);
    long buffers = 0;
    long before = allocations.load();
    for (auto _ : state) {
        if (++buffers % 8 == 0) voice.volume.store(static_cast<int>(255 - buffers / 8 % 256));
        MixVoices(&voice, 1, buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}
BENCHMARK(BM_MixDeviceBuffer)->Unit(benchmark::kMicrosecond);

// The analysis alone: window, transform, magnitudes.
void BM_SpectrumAnalysis(benchmark::State& state)
{
    SpectrumAnalyser analyser;
    std::vector<float> mono(spectrumWindowSize);
    for (int n = 0; n < spectrumWindowSize; ++n) mono[n] = 0.5f * std::sin(0.1f * n) + 0.2f * std::sin(0.77f * n);
    std::vector<float> bands(spectrumBandCount);
    for (auto _ : state) {
        analyser.Analyse(mono.data(), bands.data());
        benchmark::DoNotOptimize(bands.data());
    }
}
BENCHMARK(BM_SpectrumAnalysis)->Unit(benchmark::kMicrosecond);

}  // namespace
