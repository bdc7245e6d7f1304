// SoundMixer — voices into one stereo buffer with gliding volumes. See SoundMixer.h.
// Depends on SoundDecoder.
#include "SoundMixer.h"

#include <algorithm>

#include "SoundDecoder.h"

// Interpolates in a straight line: elapsed 0 gives from, and volumeRampFrames or more gives to
// exactly. For example, from 0.0 to 1.0 at 256 of 1024 frames gives 0.25.
float RampGain(float from, float to, int64_t elapsedFrames)
{
    if (elapsedFrames >= volumeRampFrames) return to;
    return from + (to - from) * (static_cast<float>(elapsedFrames) / volumeRampFrames);
}

// Linear and unclamped: 255 gives 1.0, 0 gives 0.0 and 128 gives about 0.502.
float VolumeGain(int volume)
{
    return static_cast<float>(volume) / 255.0f;
}

void MixerVoice::Start(const DecodedMusic* piece, bool looping, int startVolume)
{
    music = piece;
    loop = looping;
    position = 0;
    volume.store(startVolume, std::memory_order_relaxed);
    rampVolume = startVolume;
    // Setting rampElapsed to the full length makes RampGain return rampTo at once, so the voice
    // starts at its volume with no glide. Because rampVolume matches volume, MixVoices sees no
    // change to glide towards.
    rampFrom = rampTo = VolumeGain(startVolume);
    rampElapsed = volumeRampFrames;
    paused.store(false, std::memory_order_relaxed);
}

void MixerVoice::Move(int64_t frames)
{
    if (!music) return;
    // Decoded() is the final length only once Complete() holds. While decoding continues, a target
    // past the decoded frames is kept, and the mixer plays silence until those frames arrive.
    const int64_t length = static_cast<int64_t>(music->Decoded());
    int64_t to = static_cast<int64_t>(position) + frames;
    // Moving back before the start stops at frame 0 and does not wrap.
    if (to < 0) to = 0;
    if (length > 0 && to >= length && music->Complete()) {
        if (!loop) {
            music = nullptr;
            return;
        }
        // Wraps within the loop: with length 1000, position 900 and 250 frames, 1150 % 1000 gives
        // 150.
        to %= length;
    }
    position = static_cast<size_t>(to);
}

void MixVoices(MixerVoice* voices, int voiceCount, float* stereo, int frameCount)
{
    std::fill(stereo, stereo + 2 * frameCount, 0.0f);
    for (int c = 0; c < voiceCount; ++c) {
        MixerVoice& voice = voices[c];
        if (!voice.music || voice.paused.load(std::memory_order_relaxed)) continue;
        int volume = voice.volume.load(std::memory_order_relaxed);
        if (volume != voice.rampVolume) {
            // The new glide starts from the gain heard at this moment, so a change in the middle
            // of a glide does not jump. A glide from 0.0 to 1.0 at 512 frames restarts from 0.5.
            voice.rampFrom = RampGain(voice.rampFrom, voice.rampTo, voice.rampElapsed);
            voice.rampTo = VolumeGain(volume);
            voice.rampElapsed = 0;
            voice.rampVolume = volume;
        }
        // Complete first: once it is seen, the decoded count read after it is the length.
        bool complete = voice.music->Complete();
        size_t available = voice.music->Decoded();
        const float* pcm = voice.music->Frames();
        for (int i = 0; i < frameCount; ++i) {
            if (voice.position >= available) {
                if (!complete) break;  // the decoder is behind: silence until it catches up
                // A complete piece with no frames ends even when it loops, so the loop below never
                // spins on an empty buffer.
                if (!voice.loop || available == 0) {
                    voice.music = nullptr;
                    break;
                }
                voice.position = 0;
            }
            float gain = RampGain(voice.rampFrom, voice.rampTo, voice.rampElapsed);
            // The count stops at the glide's length, so it cannot grow without bound and the gain
            // stays at rampTo.
            if (voice.rampElapsed < volumeRampFrames) ++voice.rampElapsed;
            // The PCM is interleaved stereo: frame n holds left at 2n and right at 2n+1, the same
            // layout as the output.
            stereo[2 * i] += pcm[2 * voice.position] * gain;
            stereo[2 * i + 1] += pcm[2 * voice.position + 1] * gain;
            ++voice.position;
        }
    }
}
