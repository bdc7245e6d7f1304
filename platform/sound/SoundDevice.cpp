// SoundDevice — what every device output shares: the mix of one buffer for the device, kept
// (mono) for the spectrum, and the spectrum's window read back from it. The device itself is
// the system's: SoundDevice_sdl.cpp, SoundDevice_web.cpp. See SoundLibrary.cpp.
#include "SoundLibraryState.h"

namespace soundlibrary {

// One buffer for the device: the channels mixed, published for the spectrum, then the
// listener's volume applied.
void MixDeviceBuffer(SoundState& s, float* out, int frames)
{
    MixVoices(s.deviceVoices.get(), s.channelCount, out, frames);

    int64_t handed = s.framesHanded.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i)
        s.ring[(handed + i) & (outputRingFrames - 1)].store((out[2 * i] + out[2 * i + 1]) * 0.5f,
                                                           std::memory_order_relaxed);
    uint64_t sequence = s.handSequence.load(std::memory_order_relaxed);
    s.handSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    s.framesHanded.store(handed + frames, std::memory_order_relaxed);
    s.handedAtNs.store(DeviceNanoseconds(), std::memory_order_relaxed);
    s.lastBufferFrames.store(frames, std::memory_order_relaxed);
    s.handSequence.store(sequence + 2, std::memory_order_release);
    // The listener's volume, after the spectrum has what the show played.
    const float gain = s.outputGain.load(std::memory_order_relaxed);
    if (gain != 1.0f)
        for (int i = 0; i < 2 * frames; ++i) out[i] *= gain;
}

// The output frame reaching the device now, estimated from the time the last buffer was handed
// over: that buffer starts playing then and plays at the pace of the device's clock.
int64_t DeviceFramePlaying(SoundState& s)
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

    double elapsed = static_cast<double>(DeviceNanoseconds() - handedAt) * 1e-9;
    int64_t end = handed - buffer + static_cast<int64_t>(elapsed * s.mixRate);
    return std::clamp(end, handed - buffer, handed);
}

// The last spectrumWindowSize mono samples that have reached the device.
void ReadDeviceWindow(SoundState& s, float* mono)
{
    const int64_t end = DeviceFramePlaying(s);
    for (int k = 0; k < spectrumWindowSize; ++k) {
        int64_t frame = end - spectrumWindowSize + k;
        mono[k] = frame < 0 ? 0.0f : s.ring[frame & (outputRingFrames - 1)].load(std::memory_order_relaxed);
    }
}

}  // namespace soundlibrary
