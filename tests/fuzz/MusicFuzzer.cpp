// MusicFuzzer — libFuzzer target for the music loader's decoding: the first byte picks the mix
// rate (the show's 44.1 kHz, or one that makes mpg123 resample otherwise), the rest is the file.
// The whole piece is decoded, the worker thread's part included.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SoundDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const int rates[] = {44100, 48000, 22050, 11025};
    auto music = DecodedMusic::Decode(std::vector<unsigned char>(data + 1, data + size), rates[data[0] & 3]);
    if (!music) return 0;
    const size_t frames = music->WaitComplete();
    const float* samples = music->Frames();
    for (size_t i = 0; i < frames * 2; ++i)
        if (!std::isfinite(samples[i])) __builtin_trap();
    return 0;
}
