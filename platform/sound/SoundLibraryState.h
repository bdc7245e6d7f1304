// SoundLibraryState — what the sound library's three parts share: the samples and the channels,
// the state of the two outputs (a device, a clock), and the calls each output offers the
// library's calls (SoundLibrary.cpp): the clock's mix worked out on demand (SoundClock.cpp), the
// device's mix and its spectrum window (SoundDevice.cpp) and the device itself (SoundDevice_sdl.cpp,
// SoundDevice_web.cpp). Internal to sound/.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SoundAnalysis.h"
#include "SoundDecoder.h"
#include "SoundLibrary.h"
#include "SoundMixer.h"

struct FSOUND_SAMPLE {
    std::shared_ptr<DecodedMusic> music;
    bool loop = false;
};

struct FSOUND_DSPUNIT {
    bool active = false;
};

namespace soundlibrary {

constexpr float libraryVersion = 3.76f;
constexpr int deviceBufferFrames = 1024;
// What the device has been handed, kept for the spectrum (a power of two, many buffers long).
constexpr int64_t outputRingFrames = 16384;
constexpr int maxChannelCount = 1024;

inline double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline int64_t SteadyNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// A volume change on a clock-driven channel: from the gain at that frame to the new one.
struct VolumeStep {
    int64_t frame;
    float from;
    float to;
};

// From a frame on, where the music stands against the clock: the music frame played at clock
// frame f is f + offset; silent while paused.
struct CourseChange {
    int64_t frame;
    int64_t offset;
    bool paused;
};

// A channel driven by a clock. Frames count from the moment it started playing; pausing and
// moving the music change its course from the moment they happen, the volume steps stay put.
struct ClockVoice {
    std::shared_ptr<DecodedMusic> music;  // null: nothing was played
    bool loop = false;
    double startSeconds = 0.0;
    int64_t stopFrame = INT64_MAX;
    float startGain = 1.0f;
    std::vector<VolumeStep> steps;  // in frame order
    std::vector<CourseChange> course;  // in frame order

    // The course in force at frame (offset 0, playing, before any change).
    CourseChange CourseAt(int64_t frame) const
    {
        auto after = std::upper_bound(course.begin(), course.end(), frame,
                                      [](int64_t f, const CourseChange& c) { return f < c.frame; });
        return after == course.begin() ? CourseChange{0, 0, false} : *(after - 1);
    }
    // A change replaces those at or after its frame.
    void ChangeCourse(CourseChange change)
    {
        change.frame = std::max<int64_t>(change.frame, 0);
        while (!course.empty() && course.back().frame >= change.frame) course.pop_back();
        course.push_back(change);
    }

    float GainAt(int64_t frame) const
    {
        auto after = std::upper_bound(steps.begin(), steps.end(), frame,
                                      [](int64_t f, const VolumeStep& s) { return f < s.frame; });
        if (after == steps.begin()) return startGain;
        const VolumeStep& step = *(after - 1);
        return RampGain(step.from, step.to, frame - step.frame);
    }
};

enum class Output { None, Device, Clock };

struct SoundState {
    bool initialised = false;
    int mixRate = 44100;
    int channelCount = 0;
    Output output = Output::None;
    double (*virtualClock)() = nullptr;
    double (*clock)() = nullptr;  // the clock of the clock-driven output
    bool clockIsVirtual = false;

    FSOUND_DSPUNIT fftUnit;
    SpectrumAnalyser analyser;
    float spectrum[FSOUND_SPECTRUM_BANDS] = {};

    std::vector<FSOUND_SAMPLE*> samples;          // every sample not yet freed
    std::string loadProblem;                      // what the last sample load found wrong
    std::vector<int> volumes;                     // per channel, 0..255
    std::vector<const FSOUND_SAMPLE*> playing;    // per channel: the sample started on it

    // Clock-driven output.
    std::vector<ClockVoice> clockVoices;

    // Device output.
    uint32_t device = 0;  // the system's handle of it, where it has one
    std::unique_ptr<MixerVoice[]> deviceVoices;
    std::vector<std::shared_ptr<DecodedMusic>> deviceHolds;  // keeps what the callback reads
    std::atomic<float> ring[outputRingFrames];               // mono, as handed to the device
    // Published by the callback after each buffer (a sequence lock: odd while writing).
    std::atomic<uint64_t> handSequence{0};
    std::atomic<int64_t> framesHanded{0};
    std::atomic<int64_t> handedAtNs{0};
    std::atomic<int64_t> lastBufferFrames{0};
    std::atomic<float> outputGain{1.0f};
};

// Never destroyed: an audio callback or a decoding thread may still be running at exit.
SoundState& State();

// The clock's output (SoundClock.cpp).
int64_t FrameAt(const ClockVoice& voice, double seconds);
// The mix of every channel for frames [offset, offset + count) around the given moment.
void MixClockVoices(double seconds, int64_t offset, size_t count, float* stereo);
bool ClockVoiceSounding(const ClockVoice& voice, double now);
void StopClockVoice(ClockVoice& voice, double now);

// The device's output: the mix of one buffer for the device, kept for the spectrum, and the
// last spectrumWindowSize mono samples that have reached the device (SoundDevice.cpp).
void MixDeviceBuffer(SoundState& s, float* out, int frames);
void ReadDeviceWindow(SoundState& s, float* mono);
// The output frame the device plays now (counted over every buffer handed to it).
int64_t DeviceFramePlaying(SoundState& s);
// The device itself, one per system: it calls MixDeviceBuffer for each buffer; the lock keeps
// its callback out while the channels change (SoundDevice_sdl.cpp, SoundDevice_web.cpp).
bool OpenDevice(SoundState& s);
void CloseDevice(SoundState& s);
void LockDevice(SoundState& s);
void UnlockDevice(SoundState& s);
// The clock the device plays by, in nanoseconds: where the sound is heard is told from it.
int64_t DeviceNanoseconds();

}  // namespace soundlibrary
