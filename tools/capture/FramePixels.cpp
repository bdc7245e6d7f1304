// FramePixels — box-filter downsampling of supersampled frames.
#include "FramePixels.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <vector>

// Each output row is built by summing its factor input rows into per-column totals and then
// dividing each total with rounding; input rows are factor times as many and factor times as wide
// as output rows.
void AverageDown(const uint8_t* from, int width, int height, int factor, uint8_t* to)
{
    const size_t outRow = size_t(width) * 4;
    if (factor <= 1) {
        std::memcpy(to, from, outRow * size_t(height));
        // Starting at byte 3 and stepping by 4 touches only each pixel's alpha byte, leaving the
        // copied colours as they are.
        for (size_t i = 3; i < outRow * size_t(height); i += 4) to[i] = 255;
        return;
    }
    const size_t inRow = outRow * size_t(factor);
    const unsigned count = unsigned(factor * factor);
    // One red, green and blue total per output column of the current output row; alpha is not
    // summed because every result pixel is opaque.
    std::vector<unsigned> sums(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        // Sum the block's rows column by column, then its columns: two plain passes.
        for (int r = 0; r < factor; ++r) {
            // Output row y is made from input rows y * factor to y * factor + factor - 1.
            const uint8_t* in = from + (size_t(y) * factor + r) * inRow;
            for (int x = 0; x < width; ++x) {
                unsigned* s = &sums[size_t(x) * 3];
                for (int c = 0; c < factor; ++c, in += 4) {
                    s[0] += in[0];
                    s[1] += in[1];
                    s[2] += in[2];
                }
            }
        }
        uint8_t* out = to + size_t(y) * outRow;
        for (int x = 0; x < width; ++x, out += 4) {
            const unsigned* s = &sums[size_t(x) * 3];
            // Adding half the count rounds to nearest: with factor 2, samples 1, 2, 2, 2 sum to 7,
            // and (7 + 2) / 4 gives 2 where plain division would give 1.
            out[0] = uint8_t((s[0] + count / 2) / count);
            out[1] = uint8_t((s[1] + count / 2) / count);
            out[2] = uint8_t((s[2] + count / 2) / count);
            out[3] = 255;
        }
    }
}
