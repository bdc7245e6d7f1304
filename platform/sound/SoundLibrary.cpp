// SoundLibrary — the music library the demo calls: samples decoded whole at load, channels
// with a volume, a loop mode, an FFT unit and its spectrum.
// Two ways of producing sound sit behind the calls:
//   - a device: SDL2 audio, whose callback mixes the channels; the spectrum is taken from what
//     the callback has handed to the device;
//   - a clock: no device at all. Each channel keeps its whole course (start time, volume steps,
//     stop), so its output at any moment is worked out from the decoded music on demand. The
//     capture tool drives this with its virtual clock, which makes every run identical; a
//     machine without sound gets it on the real clock, so the show and its spectrum still run.
// Three files: the library's calls here, the clock's output in SoundClock.cpp, the device's in
// SoundDevice.cpp, and what they share in SoundLibraryState.h.
// Depends on SDL2 audio, SoundDecoder (libmpg123), SoundMixer and SoundAnalysis (kissfft).
#include "SoundLibrary.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "DataFile.h"
#include "Report.h"
#include "SoundLibraryState.h"

using namespace soundlibrary;

namespace {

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

}  // namespace

SoundState& soundlibrary::State()
{
    static SoundState* state = new SoundState();
    return *state;
}

namespace {

bool IsSample(const FSOUND_SAMPLE* sample)
{
    const auto& samples = State().samples;
    return sample && std::find(samples.begin(), samples.end(), sample) != samples.end();
}

bool ChannelSounding(int channel)
{
    SoundState& s = State();
    if (s.output == Output::Clock) return ClockVoiceSounding(s.clockVoices[channel], s.clock());
    LockDevice(s);
    bool sounding = s.deviceVoices[channel].music != nullptr;
    UnlockDevice(s);
    return sounding;
}

void StopChannel(int channel)
{
    SoundState& s = State();
    if (s.output == Output::Clock) {
        StopClockVoice(s.clockVoices[channel], s.clock());
    } else {
        LockDevice(s);
        s.deviceVoices[channel].music = nullptr;
        UnlockDevice(s);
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
        LockDevice(s);
        s.deviceVoices[channel].Start(sample->music.get(), sample->loop, s.volumes[channel]);
        UnlockDevice(s);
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
        LockDevice(s);
        s.deviceVoices[channel].Move(frames);
        UnlockDevice(s);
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

double SoundLibraryChannelSeconds(int channel)
{
    SoundState& s = State();
    if (!s.initialised || channel < 0 || channel >= s.channelCount) return -1.0;
    if (s.output == Output::Clock) {
        const ClockVoice& voice = s.clockVoices[channel];
        if (!voice.music) return -1.0;
        const int64_t now = std::max<int64_t>(0, FrameAt(voice, s.clock()));
        int64_t at = std::max<int64_t>(0, now + voice.CourseAt(now).offset);
        if (voice.loop && at >= int64_t(voice.music->Decoded())) {
            const int64_t length = int64_t(voice.music->WaitComplete());
            if (length > 0) at %= length;
        }
        return double(at) / s.mixRate;
    }
    // The mixer is ahead of what is heard by the frames handed to the device and not yet played.
    LockDevice(s);
    const MixerVoice& voice = s.deviceVoices[channel];
    const bool playing = voice.music != nullptr;
    const int64_t position = int64_t(voice.position);
    const int64_t ahead = s.framesHanded.load(std::memory_order_relaxed) - DeviceFramePlaying(s);
    UnlockDevice(s);
    if (!playing) return -1.0;
    return double(std::max<int64_t>(0, position - ahead)) / s.mixRate;
}
