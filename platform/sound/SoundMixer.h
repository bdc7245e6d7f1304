// SoundMixer — how playing voices become one stereo buffer, as the audio callback does it: each
// voice's decoded frames, looped or not, times its volume. A new volume is reached by a straight
// glide over volumeRampFrames frames (one device buffer), so a fade has no clicks; the
// clock-driven output uses the same glide, so both sound alike.
// Runs on the audio thread: no allocation, no lock. Depends on SoundDecoder.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class DecodedMusic;

constexpr int volumeRampFrames = 1024;

// The gain elapsedFrames into a glide from one gain to another.
float RampGain(float from, float to, int64_t elapsedFrames);
// Channel volume 0..255 as a linear gain.
float VolumeGain(int volume);

struct MixerVoice {
    // Set by the program while the mixer is not running (under the device lock); the mixer
    // clears music when a sound that does not loop has ended.
    const DecodedMusic* music = nullptr;
    bool loop = false;
    size_t position = 0;
    // The volume asked for, 0..255, changed at any time; the mixer glides towards it.
    std::atomic<int> volume{255};
    // The mixer's own glide.
    int rampVolume = 255;
    float rampFrom = 1.0f;
    float rampTo = 1.0f;
    int64_t rampElapsed = volumeRampFrames;

    // While set, the voice is silent and its music stands still; changed at any time.
    std::atomic<bool> paused{false};

    // Starts music from its beginning at the given volume, without a glide.
    void Start(const DecodedMusic* piece, bool looping, int startVolume);
    // Moves the music by frames (negative: back), within the loop; past the end of music that
    // does not loop, the voice ends. Called while the mixer is not running.
    void Move(int64_t frames);
};

// Clears stereo (interleaved, frameCount frames) and adds every voice's next frames into it.
void MixVoices(MixerVoice* voices, int voiceCount, float* stereo, int frameCount);
