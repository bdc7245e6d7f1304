// match_show_frame — for the end-to-end tests of the player's window: finds the show frame that a
// screenshot of the window shows and tells how closely the headless show, rendered at the
// screenshot's size with the picture kept 4:3 between black bars, matches it.
// usage: match_show_frame SHOT.png LAST FOLDER
//   SHOT.png  the window's client area as the X server shows it
//   LAST      the latest show frame the window can have reached
//   FOLDER    the folder with the data/ the player ran with
// Prints "frame F: P% of pixels differ, mean difference M" for the best frame, writes that
// frame beside the shot as SHOT-reference.png, and exits 0 when at most maxDiffering of the pixels
// differ by more than tolerance in a channel, 1 when more do, 2 on bad input.
// Depends on tests/support (the headless show) and the program's picture framing.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "PictureFrame.h"
#include "PngFile.h"
#include "ShowRunner.h"

namespace {

constexpr int tolerance = 40;
constexpr double maxDiffering = 0.03;
// The search runs at about this height: cheap to draw, and fine enough to tell frames apart.
constexpr int searchHeight = 150;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// A box-filtered copy, factor times smaller in each direction.
Picture Shrink(const Picture& p, int factor)
{
    Picture out;
    out.width = p.width / factor;
    out.height = p.height / factor;
    out.rgba.assign(size_t(out.width) * out.height * 4, 255);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += p.rgba[(size_t(y * factor + dy) * p.width + x * factor + dx) * 4 + c];
                out.rgba[(size_t(y) * out.width + x) * 4 + c] = uint8_t(sum / (factor * factor));
            }
    return out;
}

struct Difference {
    double mean = 0.0;       // mean absolute difference per channel
    double differing = 0.0;  // fraction of pixels off by more than the tolerance
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Difference d;
    long long sum = 0, off = 0;
    const size_t pixels = a.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
            sum += delta;
            if (delta > worst) worst = delta;
        }
        if (worst > tolerance) ++off;
    }
    d.mean = double(sum) / double(pixels * 3);
    d.differing = double(off) / double(pixels);
    return d;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: match_show_frame SHOT.png LAST FOLDER\n");
        return 2;
    }
    const std::string shotPath = argv[1];
    const long last = std::atol(argv[2]);
    Picture shot;
    if (!ReadPng(shotPath, shot.width, shot.height, shot.rgba) || last < 1) {
        std::fprintf(stderr, "match_show_frame: cannot read %s, or LAST is not a frame\n", shotPath.c_str());
        return 2;
    }
    // The player's window keeps the picture 4:3 between bars; so does this show.
    pictureAspect = PictureAspect::Keep;

    // Which frame: every frame up to the latest, small, against the shot made as small.
    const int factor = shot.height > searchHeight ? shot.height / searchHeight : 1;
    const Picture small = Shrink(shot, factor);
    ShowRun search;
    search.width = small.width;
    search.height = small.height;
    search.sound = true;  // as the player (with no music in FOLDER the spectrum is flat in both)
    search.folder = argv[3];
    search.stopAfterFrame = last;
    search.onFrame = [&](long frame) {
        const Difference d = Compare(ReadFrame(small.width, small.height), small.rgba);
        Report(std::to_string(frame) + " " + std::to_string(d.mean));
    };
    ShowResult searched = RunShow(search);
    long best = 0;
    double bestMean = 1e9;
    std::istringstream lines(searched.report);
    long frame;
    double mean;
    while (lines >> frame >> mean) {
        if (mean < bestMean) {
            bestMean = mean;
            best = frame;
        }
    }
    if (best == 0) {
        std::fprintf(stderr, "match_show_frame: the headless show drew nothing\n%s", searched.errors.c_str());
        return 2;
    }

    // The frames about the best at the shot's own size: the closest one is the verdict.
    ShowRun exact = search;
    exact.width = shot.width;
    exact.height = shot.height;
    exact.stopAfterFrame = best + 2;
    exact.drawFrame = [&](long f) { return f >= best - 2; };
    const std::string reference = shotPath.substr(0, shotPath.size() - 4) + "-reference.png";
    exact.onFrame = [&](long f) {
        if (f < best - 2) return;
        const std::vector<unsigned char> rgba = ReadFrame(shot.width, shot.height);
        const Difference d = Compare(rgba, shot.rgba);
        WritePng(reference + "." + std::to_string(f), shot.width, shot.height, rgba.data());
        Report(std::to_string(f) + " " + std::to_string(d.differing) + " " + std::to_string(d.mean));
    };
    ShowResult compared = RunShow(exact);
    std::istringstream verdicts(compared.report);
    double differing, bestDiffering = 2.0, bestFrameMean = 0.0;
    long bestFrame = 0;
    while (verdicts >> frame >> differing >> mean) {
        if (differing < bestDiffering) {
            bestDiffering = differing;
            bestFrameMean = mean;
            bestFrame = frame;
        }
    }
    for (long f = best - 2; f <= best + 2; ++f) {
        const std::string file = reference + "." + std::to_string(f);
        if (f == bestFrame) std::rename(file.c_str(), reference.c_str());
        else std::remove(file.c_str());
    }
    if (bestFrame == 0) {
        std::fprintf(stderr, "match_show_frame: the headless show drew nothing\n%s", compared.errors.c_str());
        return 2;
    }
    std::printf("frame %ld: %.2f%% of pixels differ, mean difference %.2f\n", bestFrame, bestDiffering * 100.0,
                bestFrameMean);
    return bestDiffering <= maxDiffering ? 0 : 1;
}
