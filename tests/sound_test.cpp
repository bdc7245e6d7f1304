// Sound library tests: the spectrum's scale and bands, playback, loop and volume on the virtual
// clock and through SDL's disk audio driver, bad music files, and the demo's sound calls.
// The MP3 files are made here from generated tones with the lame encoder.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Environment.h"
#ifndef _WIN32
#include "FifoReleaser.h"  // FIFOs are POSIX's: the case with one is left out on Windows
#endif
#include "FileSystem.h"
#include "ShowSound.h"
#include "SoundLibrary.h"
#include "SoundAnalysis.h"
#include "SystemWords.h"
#include "TestFolders.h"

namespace {

constexpr int mixRate = 44100;
// Where the encoder's chatter goes, and a device that never ends.
#ifdef _WIN32
constexpr const char* nullDevice = "NUL";
constexpr const char* endlessDevice = "NUL";
#else
constexpr const char* nullDevice = "/dev/null";
constexpr const char* endlessDevice = "/dev/zero";
#endif
const double pi = std::acos(-1.0);

// The centre frequency of a spectrum band at the mix rate.
double BandHz(int band)
{
    return band * static_cast<double>(mixRate) / spectrumWindowSize;
}

struct Tone {
    double hz;
    double amplitude;
};

double testNow = 0.0;
double TestClock()
{
    return testNow;
}

// Encodes the sum of the tones (the same in every channel) as an MP3 file.
bool WriteMp3(const std::string& path, int rate, int channels, double seconds, const std::vector<Tone>& tones)
{
    std::string raw = path + ".raw";
    {
        std::ofstream out(raw, std::ios::binary);
        long frames = std::lround(seconds * rate);
        for (long i = 0; i < frames; ++i) {
            double v = 0.0;
            for (const Tone& t : tones) v += t.amplitude * std::sin(2.0 * pi * t.hz * i / rate);
            auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
            for (int c = 0; c < channels; ++c) out.write(reinterpret_cast<const char*>(&s), 2);
        }
    }
    char command[1024];
    std::snprintf(command, sizeof command,
                  "lame --quiet -r -s %g --bitwidth 16 --signed --little-endian -m %s -b %d \"%s\" \"%s\" 2>%s",
                  rate / 1000.0, channels == 1 ? "m" : "j", rate >= 32000 ? 192 : 64, raw.c_str(), path.c_str(),
                  nullDevice);
    bool ok = std::system(command) == 0;
    std::remove(raw.c_str());
    return ok;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Sets the frame count of the encoder's info frame (Xing or Info, with the frame field present).
bool PatchInfoFrameCount(std::vector<unsigned char>& mp3, uint32_t frames)
{
    for (const char* tag : {"Xing", "Info"}) {
        auto at = std::search(mp3.begin(), mp3.end(), tag, tag + 4);
        if (at == mp3.end() || mp3.end() - at < 12 || !(at[7] & 1)) continue;
        for (int i = 0; i < 4; ++i) at[8 + i] = static_cast<unsigned char>(frames >> (24 - 8 * i));
        return true;
    }
    return false;
}

std::vector<float> Spectrum()
{
    const float* s = FSOUND_DSP_GetSpectrum();
    return std::vector<float>(s, s + FSOUND_SPECTRUM_BANDS);
}

float Largest(const std::vector<float>& v)
{
    return *std::max_element(v.begin(), v.end());
}

// The largest band more than one band away from all the given ones (a Hann window spreads a
// centred tone over its band and the two beside it).
float LargestElsewhere(const std::vector<float>& bands, const std::vector<int>& peaks, int bandCount = spectrumBandCount)
{
    float largest = 0.0f;
    for (int k = 0; k < bandCount; ++k) {
        bool near = false;
        for (int p : peaks) near = near || std::abs(k - p) <= 1;
        if (!near) largest = std::max(largest, bands[k]);
    }
    return largest;
}

std::vector<float> RenderMix(double start, size_t frames)
{
    std::vector<float> out(frames * 2, -1.0f);
    EXPECT_TRUE(SoundLibraryRenderMix(start, frames, out.data()));
    return out;
}

class SoundTest : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        // Not a Windows program: where it is missing (under Wine always), there is no music to test with.
        if (std::system("lame --version >NUL 2>&1") != 0)
            GTEST_SKIP() << "the test music is encoded by lame, which is not on the PATH";
#endif
        dir = folder.path;
        ASSERT_FALSE(dir.empty());
        testNow = 0.0;
    }
    void TearDown() override
    {
        FSOUND_Close();
        SoundLibraryUseVirtualClock(nullptr);
        SetEnvironment("SDL_AUDIODRIVER", nullptr);
        SetEnvironment("SDL_DISKAUDIOFILE", nullptr);
    }
    std::string Mp3(const std::string& name, int rate, int channels, double seconds, const std::vector<Tone>& tones)
    {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(WriteMp3(path, rate, channels, seconds, tones)) << "lame could not write " << path;
        return path;
    }
    void StartVirtual()
    {
        SoundLibraryUseVirtualClock(TestClock);
        ASSERT_TRUE(FSOUND_Init(mixRate, 32, 0));
    }
    TemporaryFolder folder{"tarnis-sound-"};
    std::string dir;
};

// ---------------------------------------------------------------------------------------------
// The analysis itself, on exact signals.

TEST(SpectrumAnalyserTest, ScaleAndBands)
{
    struct Case {
        const char* name;
        std::vector<Tone> tones;
        std::vector<int> peakBands;
        std::vector<float> peakValues;
    };
    const Case cases[] = {
        {"full-scale sine", {{BandHz(10), 1.0}}, {10}, {1.0f}},
        {"half-scale sine high up", {{BandHz(400), 0.5}}, {400}, {0.5f}},
        {"two tones", {{BandHz(20), 0.5}, {BandHz(100), 0.25}}, {20, 100}, {0.5f, 0.25f}},
        {"overload is clamped", {{BandHz(50), 3.0}}, {50}, {1.0f}},
        {"silence", {}, {}, {}},
    };
    SpectrumAnalyser analyser;
    ASSERT_TRUE(analyser.Ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float mono[spectrumWindowSize];
        for (int n = 0; n < spectrumWindowSize; ++n) {
            double v = 0.0;
            for (const Tone& t : c.tones) v += t.amplitude * std::sin(2.0 * pi * t.hz * n / mixRate + 0.3);
            mono[n] = static_cast<float>(v);
        }
        std::vector<float> bands(spectrumBandCount, -1.0f);
        analyser.Analyse(mono, bands.data());
        for (size_t i = 0; i < c.peakBands.size(); ++i)
            EXPECT_NEAR(bands[c.peakBands[i]], c.peakValues[i], 0.005f) << "band " << c.peakBands[i];
        EXPECT_LT(LargestElsewhere(bands, c.peakBands), 0.002f);
        for (float b : bands) EXPECT_TRUE(b >= 0.0f && b <= 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// MP3 files on the virtual clock: the spectrum of what plays at the clock's time.

TEST_F(SoundTest, SpectrumOfPlayingMusicAtEveryRate)
{
    struct Case {
        const char* name;
        int rate;
        int channels;
        std::vector<Tone> tones;
        std::vector<int> peakBands;
        std::vector<float> peakValues;
    };
    const Case cases[] = {
        {"stereo 44.1 kHz, near full scale", 44100, 2, {{BandHz(40), 0.95}}, {40}, {0.95f}},
        {"two tones", 44100, 2, {{BandHz(12), 0.4}, {BandHz(90), 0.4}}, {12, 90}, {0.4f, 0.4f}},
        {"mono 22.05 kHz plays at its pitch", 22050, 1, {{BandHz(23), 0.5}}, {23}, {0.5f}},
        {"stereo 48 kHz plays at its pitch", 48000, 2, {{BandHz(60), 0.5}}, {60}, {0.5f}},
        {"mono 8 kHz plays at its pitch", 8000, 1, {{BandHz(30), 0.5}}, {30}, {0.5f}},
        {"silence", 44100, 2, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Mp3("tone.mp3", c.rate, c.channels, 3.0, c.tones);
        testNow = 10.0;
        StartVirtual();
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(FSOUND_PlaySound(0, sample), 0);
        ASSERT_TRUE(FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), true));
        testNow = 11.5;
        std::vector<float> bands = Spectrum();
        for (size_t i = 0; i < c.peakBands.size(); ++i)
            EXPECT_NEAR(bands[c.peakBands[i]], c.peakValues[i], 0.05f) << "band " << c.peakBands[i];
        // Up to the file's own highest frequency nothing else sounds; above it, a file of a lower
        // rate carries the faint images that mpg123's resampler leaves.
        int ownBands = static_cast<int>(std::min(c.rate, mixRate) / 2 / BandHz(1));
        EXPECT_LT(LargestElsewhere(bands, c.peakBands, ownBands), 0.03f);
        if (c.tones.empty()) {
            EXPECT_EQ(Largest(bands), 0.0f);
        }

        // The FFT unit off: all zeros, whatever plays.
        FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), false);
        EXPECT_EQ(Largest(Spectrum()), 0.0f);
        FSOUND_Sample_Free(sample);
        FSOUND_Close();
    }
}

// A piece longer than what is decoded before loading returns: the loop joins sample-exactly
// with the piece's own length (the encoder's delay and padding cut), again and again.
TEST_F(SoundTest, LoopRepeatsThePieceWithoutAGap)
{
    const double seconds = 2.5;
    const int64_t length = std::lround(seconds * mixRate);
    std::string path = Mp3("loop.mp3", 44100, 2, seconds, {{BandHz(7), 0.5}, {BandHz(33), 0.3}});
    StartVirtual();
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(sample, nullptr);
    testNow = 1.0;
    ASSERT_EQ(FSOUND_PlaySound(FSOUND_FREE, sample), 0);

    std::vector<float> mix = RenderMix(1.0, 3 * length);
    for (int64_t i = 0; i < 2 * length * 2; ++i)
        ASSERT_EQ(mix[i + 2 * length], mix[i]) << "frame " << i / 2;
    // No stretch of silence anywhere, the joins included.
    const int64_t window = 256;
    for (int64_t start = 0; start + window <= 3 * length; start += window / 2) {
        double energy = 0.0;
        for (int64_t i = start; i < start + window; ++i) energy += mix[2 * i] * mix[2 * i];
        ASSERT_GT(std::sqrt(energy / window), 0.2) << "quiet at frame " << start;
    }
    // Before the music started there was nothing.
    std::vector<float> before = RenderMix(0.0, mixRate);
    EXPECT_EQ(*std::max_element(before.begin(), before.end()), 0.0f);
}

// Where the music stands as heard: from its start, moved and paused with the channel, within its
// loop; nothing before it plays or on a channel without music.
TEST_F(SoundTest, ChannelSecondsFollowTheMusicThroughMovesPausesAndLoops)
{
    std::string path = Mp3("position.mp3", 44100, 2, 2.5, {{BandHz(7), 0.5}});
    StartVirtual();
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(sample, nullptr);
    EXPECT_LT(SoundLibraryChannelSeconds(0), 0.0);
    testNow = 1.0;
    ASSERT_EQ(FSOUND_PlaySound(0, sample), 0);
    const double frame = 1.0 / mixRate;
    struct Step {
        double at;
        void (*act)();
        double heard;
    } steps[] = {
        {1.5, nullptr, 0.5},
        {1.5, [] { SoundLibraryMoveChannel(0, 0.3); }, 0.8},
        {2.0, [] { FSOUND_SetPaused(0, true); }, 1.3},
        {3.0, [] { FSOUND_SetPaused(0, false); }, 1.3},
        {3.5, [] { SoundLibraryMoveChannel(0, -1.0); }, 0.8},
        {5.0, nullptr, 2.3},
        {5.5, nullptr, 0.3},  // round the loop
    };
    for (const Step& step : steps) {
        testNow = step.at;
        if (step.act) step.act();
        EXPECT_NEAR(SoundLibraryChannelSeconds(0), step.heard, 2 * frame) << "at " << step.at << " s";
    }
    EXPECT_LT(SoundLibraryChannelSeconds(1), 0.0);
    EXPECT_LT(SoundLibraryChannelSeconds(-1), 0.0);
}

TEST_F(SoundTest, WithoutLoopTheMusicPlaysOnce)
{
    std::string path = Mp3("once.mp3", 44100, 2, 0.5, {{BandHz(7), 0.5}});
    StartVirtual();
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), 1, 0, 0);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(FSOUND_PlaySound(0, sample), 0);
    std::vector<float> mix = RenderMix(0.0, mixRate);
    const size_t length = mixRate / 2;
    float playing = 0.0f;
    for (size_t i = 0; i < 2 * length; ++i) playing = std::max(playing, std::fabs(mix[i]));
    EXPECT_GT(playing, 0.4f);
    for (size_t i = 2 * length; i < mix.size(); ++i) ASSERT_EQ(mix[i], 0.0f) << "frame " << i / 2;
}

// Volume changes act at their clock time and glide over 1024 frames to gain v / 255; after the
// music is released, and after the library is closed, the recorded mix stays silent.
TEST_F(SoundTest, VolumeStepsOnTheVirtualClock)
{
    std::string path = Mp3("music.mp3", 44100, 2, 3.0, {{BandHz(15), 0.8}});
    StartVirtual();
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(sample, nullptr);
    FSOUND_PlaySound(0, sample);
    FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), true);
    std::vector<float> full = RenderMix(0.0, 4 * mixRate);

    testNow = 1.0;
    ASSERT_TRUE(FSOUND_SetVolume(0, 128));
    testNow = 2.0;
    EXPECT_NEAR(Spectrum()[15], 0.8f * 128 / 255, 0.04f);
    ASSERT_TRUE(FSOUND_SetVolume(0, 0));
    testNow = 2.5;
    EXPECT_EQ(Largest(Spectrum()), 0.0f);
    FSOUND_SetVolume(0, 300);  // held at 255
    testNow = 3.0;
    FSOUND_Sample_Free(sample);
    testNow = 3.5;
    EXPECT_EQ(Largest(Spectrum()), 0.0f);
    FSOUND_Close();

    std::vector<float> mix = RenderMix(0.0, 4 * mixRate);
    const float half = 128.0f / 255.0f;
    auto frameOf = [](double s) { return static_cast<size_t>(std::lround(s * mixRate)); };
    // Each stretch between changes, less the 1024-frame glide that follows a change.
    struct Stretch {
        double from;
        size_t glide;
        double to;
        float gain;
    };
    const Stretch stretches[] = {
        {0.0, 0, 1.0, 1.0f}, {1.0, 1024, 2.0, half}, {2.0, 1024, 2.5, 0.0f},
        {2.5, 1024, 3.0, 1.0f},  // 300 is held at 255
        {3.0, 0, 4.0, 0.0f},     // released
    };
    for (const Stretch& st : stretches)
        for (size_t i = 2 * (frameOf(st.from) + st.glide); i < 2 * frameOf(st.to); ++i)
            ASSERT_EQ(mix[i], full[i] * st.gain) << "frame " << i / 2 << " of the stretch from " << st.from;
    // The glide from full to half volume is a straight line over the 1024 frames: no click.
    for (size_t f = frameOf(1.0); f < frameOf(1.0) + 1024; ++f) {
        if (std::fabs(full[2 * f]) < 0.1f) continue;
        float expected = 1.0f + (half - 1.0f) * static_cast<float>(f - frameOf(1.0)) / 1024.0f;
        ASSERT_NEAR(mix[2 * f] / full[2 * f], expected, 1e-4f) << "frame " << f;
    }
}

// Files that are not music: no sample, nothing plays, the spectrum stays flat, no crash, the
// load is over within a second (none of them waits on a FIFO's writer or reads an endless
// device), and the library says why in a few words.
TEST_F(SoundTest, BadMusicFilesLoadNothingAndSayWhy)
{
    std::string good = Mp3("good.mp3", 44100, 2, 2.0, {{BandHz(9), 0.5}});
    std::vector<unsigned char> goodBytes = ReadBytes(good);
    ASSERT_GT(goodBytes.size(), 4000u);
    std::mt19937 random(7);
    std::vector<unsigned char> noise(200000);
    for (auto& b : noise) b = static_cast<unsigned char>(random());
    std::string text = "This is not music, just some words in a file.\n";

    enum class Kind { File, Missing, Directory, Fifo, Device, Oversized, Unreadable };
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;  // written to the file for Kind::File
        Kind kind;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", {}, Kind::Missing, NoSuchFileWords()},
        {"empty", {}, Kind::File, "empty"},
        {"cut inside the first frame", std::vector<unsigned char>(goodBytes.begin(), goodBytes.begin() + 300),
         Kind::File, "no MPEG audio in it"},
        {"noise", noise, Kind::File, "no MPEG audio in it"},
        {"text", std::vector<unsigned char>(text.begin(), text.end()), Kind::File, "no MPEG audio in it"},
        {"directory", {}, Kind::Directory, "a directory, not a file"},
#ifdef _WIN32
        {"character device", {}, Kind::Device, "a device or a pipe, not a regular file"},
#else
        {"FIFO", {}, Kind::Fifo, "a FIFO, not a regular file"},
        {"character device", {}, Kind::Device, "a device, not a regular file"},
#endif
        {"larger than the cap (sparse)", {}, Kind::Oversized, "larger than 256 MiB"},
#ifndef _WIN32  // no permission bits there
        {"unreadable", goodBytes, Kind::Unreadable, "Permission denied"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.kind == Kind::Device ? endlessDevice : dir + "/bad.mp3";
        std::error_code ignored;
        if (c.kind != Kind::Device) std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
        if (c.kind == Kind::File || c.kind == Kind::Unreadable) WriteBytes(path, c.bytes);
        if (c.kind == Kind::Directory) {
            ASSERT_TRUE(MakeFolder(path));
        }
        if (c.kind == Kind::Oversized) {
            // Good music made longer than the cap with a hole: refused before a byte is read.
            WriteBytes(path, goodBytes);
            std::filesystem::resize_file(std::filesystem::u8path(path), (std::uintmax_t(256) << 20) + 1);
        }
#ifndef _WIN32
        // Root reads any file whatever its permissions.
        if (c.kind == Kind::Unreadable && geteuid() == 0) continue;
        if (c.kind == Kind::Unreadable) {
            ASSERT_EQ(chmod(path.c_str(), 0), 0);
        }
        std::unique_ptr<FifoReleaser> fifo;
        if (c.kind == Kind::Fifo) {
            fifo = std::make_unique<FifoReleaser>(path, 1.0);
            ASSERT_TRUE(fifo->Made());
        }
#endif
        testNow = 0.0;
        StartVirtual();
        FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), true);
        auto start = std::chrono::steady_clock::now();
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        EXPECT_EQ(sample, nullptr);
        EXPECT_EQ(SoundLibraryLoadProblem(), c.reason);
        EXPECT_EQ(FSOUND_PlaySound(0, sample), -1);
        testNow = 1.0;
        EXPECT_EQ(Largest(Spectrum()), 0.0f);
        std::vector<float> mix = RenderMix(0.0, mixRate);
        EXPECT_EQ(*std::max_element(mix.begin(), mix.end()), 0.0f);
        FSOUND_Sample_Free(sample);
        FSOUND_Close();
    }
}

// A file that holds less than its info frame announces — a download cut short, or a header that
// lies about a huge length — plays the frames it has, loops them, and is named as shorter than
// it claims; the lie is not believed, so the load is over within a second.
TEST_F(SoundTest, MusicShorterThanItClaimsPlaysWhatItHas)
{
    std::vector<unsigned char> goodBytes = ReadBytes(Mp3("good.mp3", 44100, 2, 2.0, {{BandHz(9), 0.5}}));
    // Mono at 22.05 kHz: mpg123 resamples it, where a lying length would cost the most.
    std::vector<unsigned char> liar = ReadBytes(Mp3("liar.mp3", 22050, 1, 2.0, {{BandHz(9), 0.5}}));
    ASSERT_TRUE(PatchInfoFrameCount(liar, 0x7FFFFFFF));
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* claim;  // how the message ends
    };
    const Case cases[] = {
        {"cut to 90 % of its bytes",
         std::vector<unsigned char>(goodBytes.begin(), goodBytes.begin() + goodBytes.size() * 9 / 10), " of 0:02.0)"},
        {"cut to half", std::vector<unsigned char>(goodBytes.begin(), goodBytes.begin() + goodBytes.size() / 2),
         " of 0:02.0)"},
        // 2^31 frames of 576 samples (MPEG-2) at 22.05 kHz.
        {"info frame claiming 2^31 frames", liar, " of 15582:38:52)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/short.mp3";
        WriteBytes(path, c.bytes);
        testNow = 0.0;
        StartVirtual();
        FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), true);
        auto start = std::chrono::steady_clock::now();
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        ASSERT_NE(sample, nullptr);
        const std::string problem = SoundLibraryLoadProblem();
        EXPECT_EQ(problem.rfind("shorter than it claims (", 0), 0u) << problem;
        EXPECT_GE(problem.size(), std::strlen(c.claim));
        EXPECT_EQ(problem.substr(problem.size() - std::min(problem.size(), std::strlen(c.claim))), c.claim);
        EXPECT_EQ(FSOUND_PlaySound(0, sample), 0);
        // The tone plays at the start, and again after the cut end, looped.
        for (double at : {0.5, 2.5}) {
            testNow = at;
            std::vector<float> bands = Spectrum();
            EXPECT_NEAR(bands[9], 0.5f, 0.1f) << "at " << at << " s";
        }
        FSOUND_Sample_Free(sample);
        FSOUND_Close();
    }
}

// Calls made while the library is not running do nothing and return failure, the way the
// closing scene's fade may call it when the sound never started.
TEST_F(SoundTest, CallsWithoutTheLibraryAreHarmless)
{
    EXPECT_FALSE(FSOUND_SetVolume(0, 100));
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "whatever.mp3", FSOUND_LOOP_NORMAL, 0, 0), nullptr);
    EXPECT_EQ(FSOUND_PlaySound(0, nullptr), -1);
    EXPECT_TRUE(FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), true));
    EXPECT_EQ(Largest(Spectrum()), 0.0f);
    FSOUND_Sample_Free(nullptr);
    FSOUND_Close();
    StartVirtual();
    EXPECT_FALSE(FSOUND_SetVolume(32, 100));
    EXPECT_FALSE(FSOUND_SetVolume(-1, 100));
    EXPECT_GE(FSOUND_GetVersion(), 3.73f);
}

// ---------------------------------------------------------------------------------------------
// A real output device: SDL's disk driver writes what the callback produces to a file, in real
// time. Its content must be the decoded music, looped without a gap, at the volume set.

TEST_F(SoundTest, DeviceOutputIsTheMusicAtTheSetVolume)
{
    const double seconds = 0.4;
    std::string path = Mp3("device.mp3", 44100, 2, seconds, {{BandHz(11), 0.6}, {BandHz(70), 0.2}});

    // The decoded music, one pass, from the virtual clock.
    StartVirtual();
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(sample, nullptr);
    FSOUND_PlaySound(0, sample);
    const size_t length = static_cast<size_t>(std::lround(seconds * mixRate));
    std::vector<float> music = RenderMix(0.0, length);
    FSOUND_Close();
    SoundLibraryUseVirtualClock(nullptr);

    std::string outFile = dir + "/device.raw";
    SetEnvironment("SDL_AUDIODRIVER", "disk");
    SetEnvironment("SDL_DISKAUDIOFILE", outFile.c_str());
    ASSERT_TRUE(FSOUND_Init(mixRate, 32, 0));
    sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(FSOUND_PlaySound(0, sample), 0);
    FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), true);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::vector<float> playing = Spectrum();
    FSOUND_SetVolume(0, 128);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    FSOUND_SetVolume(0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<float> silent = Spectrum();
    FSOUND_Sample_Free(sample);
    FSOUND_Close();

    // The spectrum followed what the device played.
    EXPECT_NEAR(playing[11], 0.6f, 0.06f);
    EXPECT_NEAR(playing[70], 0.2f, 0.04f);
    EXPECT_EQ(Largest(silent), 0.0f);

    std::vector<unsigned char> bytes = ReadBytes(outFile);
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    const size_t frames = out.size() / 2;
    ASSERT_GT(frames, static_cast<size_t>(1.2 * mixRate));

    // Silence until the music starts, then the music: find where it starts.
    size_t firstSound = 0;
    while (firstSound < frames && out[2 * firstSound] == 0.0f && out[2 * firstSound + 1] == 0.0f) ++firstSound;
    size_t musicFirst = 0;
    while (musicFirst < length && music[2 * musicFirst] == 0.0f && music[2 * musicFirst + 1] == 0.0f) ++musicFirst;
    ASSERT_GE(firstSound, musicFirst);
    const size_t start = firstSound - musicFirst;

    // Three stretches: full volume, the glide, half volume, the glide, silence.
    enum Stage { Full, ToHalf, Half, ToSilence, Silent };
    Stage stage = Full;
    size_t glideStart = 0;
    const float half = 128.0f / 255.0f;
    size_t loops = 0;
    for (size_t f = start; f < frames; ++f) {
        size_t m = (f - start) % length;
        if (m == 0 && f > start) ++loops;
        for (int c = 0; c < 2; ++c) {
            float want = music[2 * m + c];
            float got = out[2 * f + c];
            switch (stage) {
            case Full:
                if (got != want) { stage = ToHalf; glideStart = f; }
                break;
            case ToHalf:
                // A glide, not a jump: well above half volume for most of its length.
                if (f < glideStart + 1000 && std::fabs(want) > 0.1f) {
                    ASSERT_GT(got / want, half + 0.005f) << "frame " << f;
                }
                if (f >= glideStart + 1024) stage = Half;
                break;
            case Half:
                if (got != want * half) { stage = ToSilence; glideStart = f; }
                break;
            case ToSilence:
                if (f >= glideStart + 1024) stage = Silent;
                break;
            case Silent:
                ASSERT_EQ(got, 0.0f) << "frame " << f;
                break;
            }
        }
    }
    EXPECT_EQ(stage, Silent);
    EXPECT_GE(loops, 3u);
}

// No device can be opened: the library still starts, on a silent output whose clock is the
// real one, so the spectrum moves with the music; one line of ours says so, and nothing of the
// audio stack's own (ALSA, kept from every configuration here, would write several).
TEST_F(SoundTest, WithoutADeviceTheMusicRunsSilently)
{
    std::string path = Mp3("quiet.mp3", 44100, 2, 2.0, {{BandHz(25), 0.7}});
    struct Case {
        const char* driver;
        const char* alsaConfig;
    };
    for (Case c : {Case{"no-such-driver", nullptr}, Case{"alsa", "/nonexistent/alsa.conf"}}) {
        SCOPED_TRACE(c.driver);
        SetEnvironment("SDL_AUDIODRIVER", c.driver);
        if (c.alsaConfig) SetEnvironment("ALSA_CONFIG_PATH", c.alsaConfig);
        testing::internal::CaptureStderr();
        bool started = FSOUND_Init(mixRate, 32, 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "tarnis: no audio device: the music plays silently\n");
        SetEnvironment("ALSA_CONFIG_PATH", nullptr);
        ASSERT_TRUE(started);
        FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, path.c_str(), FSOUND_LOOP_NORMAL, 0, 0);
        ASSERT_NE(sample, nullptr);
        FSOUND_PlaySound(0, sample);
        FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), true);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_NEAR(Spectrum()[25], 0.7f, 0.05f);
        FSOUND_SetVolume(0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(Largest(Spectrum()), 0.0f);
        // Only a virtual-clock run can be rendered afterwards.
        float frame[2];
        EXPECT_FALSE(SoundLibraryRenderMix(0.0, 1, frame));
        FSOUND_Close();
    }
}

// ---------------------------------------------------------------------------------------------
// The demo's own calls, from a folder that holds data/zxtune.mp3 (or not).

TEST_F(SoundTest, DemoStartsPlaysAndStopsTheMusic)
{
    const std::string cwd = CurrentFolder();
    ASSERT_FALSE(cwd.empty());
    ASSERT_TRUE(MakeFolder(dir + "/data"));

    struct Case {
        const char* name;
        bool withMusic;
    };
    for (Case c : {Case{"music present", true}, Case{"music missing", false}}) {
        SCOPED_TRACE(c.name);
        if (c.withMusic) Mp3("data/zxtune.mp3", 44100, 2, 1.0, {{BandHz(5), 0.5}});
        else std::remove((dir + "/data/zxtune.mp3").c_str());
        ASSERT_TRUE(EnterFolder(dir));
        testNow = 0.0;
        SoundLibraryUseVirtualClock(TestClock);
        EXPECT_TRUE(StartSound());
        testing::internal::CaptureStderr();
        StartMusic();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.withMusic ? std::string()
                                    : "tarnis: cannot play the music " + CurrentFolder() + "/data/zxtune.mp3: " +
                                          NoSuchFileWords() + "; the show plays silently\n");
        SetSpectrumActive(true);
        testNow = 2.5;  // past the end of the piece: it loops
        EXPECT_NEAR(Spectrum()[5], c.withMusic ? 0.5f : 0.0f, 0.05f);
        FSOUND_SetVolume(0, 0);
        testNow = 3.0;
        EXPECT_EQ(Largest(Spectrum()), 0.0f);
        StopSound();
        EXPECT_EQ(Largest(Spectrum()), 0.0f);
        ASSERT_TRUE(EnterFolder(cwd));
    }
}

}  // namespace
