// SoundLibrary — the music library the demo calls: samples decoded whole at load, channels
// with a volume, a loop mode, an FFT unit and its spectrum.
// Two ways of producing sound sit behind the calls:
//   - a device: SDL2 audio, whose callback mixes the channels; the spectrum is taken from what
//     the callback has handed to the device;
//   - a clock: no device at all. Each channel keeps its whole course (start time, volume steps,
//     stop), so its output at any moment is worked out from the decoded music on demand. The
//     capture tool drives this with its virtual clock, which makes every run identical; a
//     machine without sound gets it on the real clock, so the show and its spectrum still run.
// Depends on SDL2 audio, SoundDecoder (libmpg123), SoundMixer and SoundAnalysis (kissfft).
#include "SoundLibrary.h"

#include <SDL.h>
#ifdef __linux__
#include <dlfcn.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DataFile.h"
#include "Report.h"
#include "SoundDecoder.h"
#include "SoundMixer.h"
#include "SoundAnalysis.h"

// ---------------------------------------------------------------------------------------------
// Types

struct FSOUND_SAMPLE {
    std::shared_ptr<DecodedMusic> music;
    bool loop = false;
};

struct FSOUND_DSPUNIT {
    bool active = false;
};

namespace {

constexpr float libraryVersion = 3.76f;
constexpr int deviceBufferFrames = 1024;
// What the device has been handed, kept for the spectrum (a power of two, many buffers long).
constexpr int64_t outputRingFrames = 16384;
constexpr int maxChannelCount = 1024;

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t SteadyNanoseconds()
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
    SDL_AudioDeviceID device = 0;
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

// A length as m:ss.t, or h:mm:ss for the hours a lying header may claim.
std::string ClockText(double seconds)
{
    char text[48];
    if (seconds >= 3600.0) {
        const long long whole = static_cast<long long>(seconds);
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        const int tenths = static_cast<int>(seconds * 10.0 + 0.5);
        std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    }
    return text;
}

// Never destroyed: an audio callback or a decoding thread may still be running at exit.
SoundState& State()
{
    static SoundState* state = new SoundState();
    return *state;
}

// ---------------------------------------------------------------------------------------------
// Clock-driven output

int64_t FrameAt(const ClockVoice& voice, double seconds)
{
    return std::llround((seconds - voice.startSeconds) * State().mixRate);
}

// Adds the voice's frames [first, first + count) into stereo.
void AddClockVoice(const ClockVoice& voice, int64_t first, size_t count, float* stereo)
{
    if (!voice.music) return;
    int64_t end = std::min(first + static_cast<int64_t>(count), voice.stopFrame);
    int64_t begin = std::max<int64_t>(first, 0);
    if (end <= begin) return;

    DecodedMusic& music = *voice.music;
    // Either enough is decoded, or the decoding is over and `available` is the piece's length.
    int64_t needed = end;
    for (const CourseChange& c : voice.course) needed = std::max(needed, end + c.offset);
    size_t available = music.Decoded();
    if (available < static_cast<size_t>(needed)) available = music.WaitFor(static_cast<size_t>(needed));
    if (available == 0) return;
    const float* pcm = music.Frames();

    auto step = std::upper_bound(voice.steps.begin(), voice.steps.end(), begin,
                                 [](int64_t f, const VolumeStep& s) { return f < s.frame; });
    auto change = std::upper_bound(voice.course.begin(), voice.course.end(), begin,
                                   [](int64_t f, const CourseChange& c) { return f < c.frame; });
    for (int64_t frame = begin; frame < end; ++frame) {
        while (step != voice.steps.end() && step->frame <= frame) ++step;
        while (change != voice.course.end() && change->frame <= frame) ++change;
        float gain = step == voice.steps.begin()
                         ? voice.startGain
                         : RampGain((step - 1)->from, (step - 1)->to, frame - (step - 1)->frame);
        const CourseChange course = change == voice.course.begin() ? CourseChange{0, 0, false} : *(change - 1);
        if (course.paused) continue;
        int64_t index = frame + course.offset;
        if (index < 0) continue;  // moved back past its start: nothing played yet
        if (index >= static_cast<int64_t>(available)) {
            if (!voice.loop) continue;
            index %= static_cast<int64_t>(available);
        }
        float* out = stereo + 2 * (frame - first);
        out[0] += pcm[2 * index] * gain;
        out[1] += pcm[2 * index + 1] * gain;
    }
}

// The mix of every channel for frames [offset, offset + count) around the given moment.
void MixClockVoices(double seconds, int64_t offset, size_t count, float* stereo)
{
    std::fill(stereo, stereo + 2 * count, 0.0f);
    for (const ClockVoice& voice : State().clockVoices)
        AddClockVoice(voice, FrameAt(voice, seconds) + offset, count, stereo);
}

bool ClockVoiceSounding(const ClockVoice& voice, double now)
{
    if (!voice.music) return false;
    int64_t frame = FrameAt(voice, now);
    if (frame >= voice.stopFrame) return false;
    if (voice.loop || !voice.music->Complete()) return true;
    return frame + voice.CourseAt(frame).offset < static_cast<int64_t>(voice.music->Decoded());
}

void StopClockVoice(ClockVoice& voice, double now)
{
    if (!voice.music) return;
    voice.stopFrame = std::min(voice.stopFrame, std::max<int64_t>(0, FrameAt(voice, now)));
}

// ---------------------------------------------------------------------------------------------
// Device output

void MixDevice(void*, Uint8* stream, int length)
{
    SoundState& s = State();
    float* out = reinterpret_cast<float*>(stream);
    const int frames = length / static_cast<int>(2 * sizeof(float));
    MixVoices(s.deviceVoices.get(), s.channelCount, out, frames);

    int64_t handed = s.framesHanded.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i)
        s.ring[(handed + i) & (outputRingFrames - 1)].store((out[2 * i] + out[2 * i + 1]) * 0.5f,
                                                           std::memory_order_relaxed);
    uint64_t sequence = s.handSequence.load(std::memory_order_relaxed);
    s.handSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    s.framesHanded.store(handed + frames, std::memory_order_relaxed);
    s.handedAtNs.store(SteadyNanoseconds(), std::memory_order_relaxed);
    s.lastBufferFrames.store(frames, std::memory_order_relaxed);
    s.handSequence.store(sequence + 2, std::memory_order_release);
    // The listener's volume, after the spectrum has what the show played.
    const float gain = s.outputGain.load(std::memory_order_relaxed);
    if (gain != 1.0f)
        for (int i = 0; i < 2 * frames; ++i) out[i] *= gain;
}

#ifdef __linux__
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA writes its own lines to standard error when it finds no device, eight of them on a
// machine without a sound card, before SDL goes on without it. Our one line says it instead.
// The library is the one SDL loads; it stays loaded so the handler stays in place.
// Elsewhere SDL's drivers are quiet.
void SilenceAlsa()
{
#ifdef __linux__
    static bool silenced = false;
    if (silenced) return;
    silenced = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreAlsaError);
#endif
}

bool OpenDevice(SoundState& s)
{
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = s.mixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = deviceBufferFrames;
    want.callback = MixDevice;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the callback always
    // mixes float stereo at the mix rate.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void CloseDevice(SoundState& s)
{
    SDL_CloseAudioDevice(s.device);  // waits for a running callback
    s.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The last spectrumWindowSize mono samples that have reached the device, estimated from the
// time the last buffer was handed over: that buffer starts playing then and plays in real time.
void ReadDeviceWindow(SoundState& s, float* mono)
{
    int64_t handed, handedAt, buffer;
    uint64_t before, after;
    do {
        before = s.handSequence.load(std::memory_order_acquire);
        handed = s.framesHanded.load(std::memory_order_relaxed);
        handedAt = s.handedAtNs.load(std::memory_order_relaxed);
        buffer = s.lastBufferFrames.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        after = s.handSequence.load(std::memory_order_relaxed);
    } while ((before & 1) != 0 || before != after);

    double elapsed = static_cast<double>(SteadyNanoseconds() - handedAt) * 1e-9;
    int64_t end = handed - buffer + static_cast<int64_t>(elapsed * s.mixRate);
    end = std::clamp(end, handed - buffer, handed);
    for (int k = 0; k < spectrumWindowSize; ++k) {
        int64_t frame = end - spectrumWindowSize + k;
        mono[k] = frame < 0 ? 0.0f : s.ring[frame & (outputRingFrames - 1)].load(std::memory_order_relaxed);
    }
}

// ---------------------------------------------------------------------------------------------
// Channels and samples

bool IsSample(const FSOUND_SAMPLE* sample)
{
    const auto& samples = State().samples;
    return sample && std::find(samples.begin(), samples.end(), sample) != samples.end();
}

bool ChannelSounding(int channel)
{
    SoundState& s = State();
    if (s.output == Output::Clock) return ClockVoiceSounding(s.clockVoices[channel], s.clock());
    SDL_LockAudioDevice(s.device);
    bool sounding = s.deviceVoices[channel].music != nullptr;
    SDL_UnlockAudioDevice(s.device);
    return sounding;
}

void StopChannel(int channel)
{
    SoundState& s = State();
    if (s.output == Output::Clock) {
        StopClockVoice(s.clockVoices[channel], s.clock());
    } else {
        SDL_LockAudioDevice(s.device);
        s.deviceVoices[channel].music = nullptr;
        SDL_UnlockAudioDevice(s.device);
        s.deviceHolds[channel].reset();
    }
    s.playing[channel] = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The library's calls

float FSOUND_GetVersion()
{
    return libraryVersion;
}

bool FSOUND_Init(int mixRate, int maxChannels, unsigned flags)
{
    SoundState& s = State();
    if (s.initialised) FSOUND_Close();
    if (mixRate < 8000 || mixRate > 192000 || maxChannels < 1 || maxChannels > maxChannelCount) return false;
    if (!s.analyser.Ready()) return false;

    s.mixRate = mixRate;
    s.channelCount = maxChannels;
    s.volumes.assign(maxChannels, 255);
    s.playing.assign(maxChannels, nullptr);
    s.clockVoices.assign(maxChannels, ClockVoice());
    s.deviceHolds.assign(maxChannels, nullptr);
    s.deviceVoices.reset(new MixerVoice[maxChannels]);
    s.fftUnit.active = false;
    s.framesHanded.store(0);
    s.lastBufferFrames.store(0);

    if (s.virtualClock) {
        s.output = Output::Clock;
        s.clock = s.virtualClock;
        s.clockIsVirtual = true;
    } else if (OpenDevice(s)) {
        s.output = Output::Device;
        s.clockIsVirtual = false;
    } else {
        // No sound on this machine: the music still runs, silently, on the real clock.
        Report("no audio device: the music plays silently");
        s.output = Output::Clock;
        s.clock = SteadySeconds;
        s.clockIsVirtual = false;
    }
    s.initialised = true;
    return true;
}

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* fileName, unsigned mode, int offset, int length)
{
    SoundState& s = State();
    s.loadProblem.clear();
    if (!s.initialised) s.loadProblem = "the sound library is not running";
    else if (!fileName) s.loadProblem = "no file name";
    else if (offset < 0 || length < 0) s.loadProblem = "a negative offset or length";
    if (!s.loadProblem.empty()) return nullptr;
    std::vector<unsigned char> bytes;
    if (!ReadDataFile(fileName, bytes, maxDataFileBytes, &s.loadProblem)) return nullptr;
    // A slice of the file: from offset, length bytes (0: to the end).
    if (static_cast<size_t>(offset) > bytes.size()) {
        s.loadProblem = "the offset lies past its end";
        return nullptr;
    }
    size_t end = length > 0 ? std::min(bytes.size(), static_cast<size_t>(offset) + length) : bytes.size();
    bytes.resize(end);
    bytes.erase(bytes.begin(), bytes.begin() + offset);

    std::shared_ptr<DecodedMusic> music = DecodedMusic::Decode(std::move(bytes), s.mixRate, &s.loadProblem);
    if (!music) return nullptr;
    if (music->ClaimedSeconds() > 0.0) {
        s.loadProblem = "shorter than it claims (" + ClockText(music->ScannedSeconds()) + " of " +
                        ClockText(music->ClaimedSeconds()) + ")";
    }
    auto* sample = new FSOUND_SAMPLE();
    sample->music = std::move(music);
    sample->loop = (mode & FSOUND_LOOP_NORMAL) != 0;
    s.samples.push_back(sample);
    return sample;
}

const char* SoundLibraryLoadProblem()
{
    return State().loadProblem.c_str();
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    SoundState& s = State();
    if (!s.initialised || !IsSample(sample)) return -1;
    if (channel == FSOUND_FREE) {
        channel = -1;
        for (int c = 0; c < s.channelCount && channel < 0; ++c)
            if (!ChannelSounding(c)) channel = c;
    }
    if (channel < 0 || channel >= s.channelCount) return -1;

    if (s.output == Output::Clock) {
        ClockVoice voice;
        voice.music = sample->music;
        voice.loop = sample->loop;
        voice.startSeconds = s.clock();
        voice.startGain = VolumeGain(s.volumes[channel]);
        s.clockVoices[channel] = std::move(voice);
    } else {
        s.deviceHolds[channel] = sample->music;
        SDL_LockAudioDevice(s.device);
        s.deviceVoices[channel].Start(sample->music.get(), sample->loop, s.volumes[channel]);
        SDL_UnlockAudioDevice(s.device);
    }
    s.playing[channel] = sample;
    return channel;
}

bool FSOUND_SetVolume(int channel, int volume)
{
    SoundState& s = State();
    if (!s.initialised || channel < 0 || channel >= s.channelCount) return false;
    volume = std::clamp(volume, 0, 255);
    s.volumes[channel] = volume;
    if (s.output == Output::Clock) {
        ClockVoice& voice = s.clockVoices[channel];
        if (voice.music) {
            int64_t frame = std::max<int64_t>(0, FrameAt(voice, s.clock()));
            if (!voice.steps.empty()) frame = std::max(frame, voice.steps.back().frame);
            voice.steps.push_back({frame, voice.GainAt(frame), VolumeGain(volume)});
        }
    } else {
        s.deviceVoices[channel].volume.store(volume, std::memory_order_relaxed);
    }
    return true;
}

FSOUND_DSPUNIT* FSOUND_DSP_GetFFTUnit()
{
    return &State().fftUnit;
}

bool FSOUND_DSP_SetActive(FSOUND_DSPUNIT* unit, bool active)
{
    if (unit != &State().fftUnit) return false;
    unit->active = active;
    return true;
}

float* FSOUND_DSP_GetSpectrum()
{
    SoundState& s = State();
    if (!s.initialised || !s.fftUnit.active) {
        std::fill(std::begin(s.spectrum), std::end(s.spectrum), 0.0f);
        return s.spectrum;
    }
    float mono[spectrumWindowSize];
    if (s.output == Output::Clock) {
        float stereo[2 * spectrumWindowSize];
        MixClockVoices(s.clock(), -spectrumWindowSize, spectrumWindowSize, stereo);
        for (int k = 0; k < spectrumWindowSize; ++k) mono[k] = (stereo[2 * k] + stereo[2 * k + 1]) * 0.5f;
    } else {
        ReadDeviceWindow(s, mono);
    }
    s.analyser.Analyse(mono, s.spectrum);
    return s.spectrum;
}

void FSOUND_Sample_Free(FSOUND_SAMPLE* sample)
{
    SoundState& s = State();
    if (!IsSample(sample)) return;
    for (int c = 0; c < s.channelCount; ++c)
        if (s.playing[c] == sample) StopChannel(c);
    s.samples.erase(std::find(s.samples.begin(), s.samples.end(), sample));
    delete sample;
}

void FSOUND_Close()
{
    SoundState& s = State();
    if (!s.initialised) return;
    if (s.output == Output::Device) {
        CloseDevice(s);
        s.deviceHolds.assign(s.channelCount, nullptr);
    } else {
        // The course of each channel is kept (until the next start) for SoundLibraryRenderMix.
        for (ClockVoice& voice : s.clockVoices) StopClockVoice(voice, s.clock());
    }
    for (FSOUND_SAMPLE* sample : s.samples) delete sample;
    s.samples.clear();
    s.playing.assign(s.channelCount, nullptr);
    s.fftUnit.active = false;
    s.output = Output::None;
    s.initialised = false;
}

void SoundLibraryUseVirtualClock(double (*nowSeconds)())
{
    State().virtualClock = nowSeconds;
}

bool SoundLibraryRenderMix(double startSeconds, size_t frameCount, float* stereoOut)
{
    SoundState& s = State();
    if (!s.clockIsVirtual) {
        std::fill(stereoOut, stereoOut + 2 * frameCount, 0.0f);
        return false;
    }
    MixClockVoices(startSeconds, 0, frameCount, stereoOut);
    return true;
}

bool FSOUND_SetPaused(int channel, bool paused)
{
    SoundState& s = State();
    if (!s.initialised || channel < 0 || channel >= s.channelCount) return false;
    if (s.output == Output::Clock) {
        ClockVoice& voice = s.clockVoices[channel];
        if (!voice.music) return true;
        const int64_t now = std::max<int64_t>(0, FrameAt(voice, s.clock()));
        CourseChange course = voice.CourseAt(now);
        if (course.paused == paused) return true;
        if (paused) {
            voice.ChangeCourse({now, course.offset, true});
        } else {
            // The music goes on from where it paused, and the spectrum's window just before now
            // holds what played just before the pause, as if it had never stopped.
            course.offset -= now - course.frame;
            voice.ChangeCourse({now - spectrumWindowSize, course.offset, false});
        }
    } else {
        s.deviceVoices[channel].paused.store(paused, std::memory_order_relaxed);
    }
    return true;
}

bool SoundLibraryMoveChannel(int channel, double seconds)
{
    SoundState& s = State();
    if (!s.initialised || channel < 0 || channel >= s.channelCount) return false;
    const int64_t frames = std::llround(seconds * s.mixRate);
    if (s.output == Output::Clock) {
        ClockVoice& voice = s.clockVoices[channel];
        if (!voice.music) return true;
        const int64_t now = std::max<int64_t>(0, FrameAt(voice, s.clock()));
        CourseChange course = voice.CourseAt(now);
        // From the spectrum's window before now on: the next spectrum hears what leads up to the
        // new place, as it would have had the music got there by playing.
        voice.ChangeCourse({now - spectrumWindowSize, course.offset + frames, course.paused});
    } else {
        SDL_LockAudioDevice(s.device);
        s.deviceVoices[channel].Move(frames);
        SDL_UnlockAudioDevice(s.device);
    }
    return true;
}

bool SoundLibraryFollowClock(int channel)
{
    SoundState& s = State();
    if (!s.initialised || channel < 0 || channel >= s.channelCount) return false;
    if (s.output != Output::Clock) return true;
    ClockVoice& voice = s.clockVoices[channel];
    if (!voice.music) return true;
    const int64_t now = std::max<int64_t>(0, FrameAt(voice, s.clock()));
    // The spectrum's window just before now included, as for a move.
    voice.ChangeCourse({now - spectrumWindowSize, 0, false});
    return true;
}

void SoundLibrarySetOutputGain(float gain)
{
    State().outputGain.store(std::clamp(gain, 0.0f, 1.0f), std::memory_order_relaxed);
}
