// PictureFuzzer — libFuzzer target for the picture decoder and the resampler: the first byte
// picks the texture's sides (1 to 256, as the texture loader's power-of-two rule gives them),
// the rest is the picture file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const int texW = 1 << (data[0] & 7) << ((data[0] >> 6) & 1);
    const int texH = 1 << ((data[0] >> 3) & 7);
    Picture* picture = PictureFromBytes(std::vector<uint8_t>(data + 1, data + size));
    if (!picture) return 0;
    int width = 0, height = 0;
    GetPictureSize(picture, &width, &height);
    std::vector<uint8_t> rgba(size_t(texW) * size_t(texH) * 4);
    if (RenderPicture(picture, rgba.data(), texW, texH)) {
        // Every pixel the resampler writes is opaque; a hole would show an uninitialised byte.
        for (size_t i = 3; i < rgba.size(); i += 4)
            if (rgba[i] != 255) __builtin_trap();
    }
    FreePicture(picture);
    return 0;
}
