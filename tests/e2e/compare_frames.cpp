// compare_frames — for the test of the fixed-function GL layer against the system's GL: how
// closely two pictures of the same frame agree.
// usage: compare_frames EXPECTED.png ACTUAL.png DIFF.png
// Prints "W% within 2, B% beyond 16" (pixels whose three colour channels all differ by at most 2
// levels; pixels with a channel differing by more than 16) and exits 0 when at least 99 % are
// within 2 and at most 0.2 % beyond 16; otherwise writes DIFF.png (each channel's difference,
// eight times brighter) and exits 1; 2 on bad input.
// Depends on the platform's PNG files.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PngFile.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: compare_frames EXPECTED.png ACTUAL.png DIFF.png\n");
        return 2;
    }
    int w[2] = {0, 0}, h[2] = {0, 0};
    std::vector<uint8_t> rgba[2];
    for (int i = 0; i < 2; ++i) {
        if (!ReadPng(argv[1 + i], w[i], h[i], rgba[i])) {
            std::fprintf(stderr, "compare_frames: cannot read %s as a PNG picture\n", argv[1 + i]);
            return 2;
        }
    }
    if (w[0] != w[1] || h[0] != h[1]) {
        std::fprintf(stderr, "compare_frames: %s is %dx%d, %s is %dx%d\n", argv[1], w[0], h[0], argv[2], w[1], h[1]);
        return 2;
    }
    const size_t pixels = size_t(w[0]) * h[0];
    std::vector<uint8_t> diff(pixels * 4, 255);
    size_t within = 0, beyond = 0;
    for (size_t p = 0; p < pixels; ++p) {
        int most = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(rgba[0][p * 4 + c]) - int(rgba[1][p * 4 + c]));
            most = d > most ? d : most;
            diff[p * 4 + c] = uint8_t(d * 8 > 255 ? 255 : d * 8);
        }
        within += most <= 2;
        beyond += most > 16;
    }
    const double withinShare = 100.0 * double(within) / double(pixels);
    const double beyondShare = 100.0 * double(beyond) / double(pixels);
    std::printf("%.3f%% within 2, %.3f%% beyond 16\n", withinShare, beyondShare);
    const bool close = within * 100 >= pixels * 99 && beyond * 1000 <= pixels * 2;
    if (close) return 0;
    if (!WritePng(argv[3], w[0], h[0], diff.data())) {
        std::fprintf(stderr, "compare_frames: cannot write %s\n", argv[3]);
        return 2;
    }
    return 1;
}
