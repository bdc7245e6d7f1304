// ShowRunner — the player's show in a child process, headless.
#include "ShowRunner.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Backend.h"
#include "ChildProcess.h"
#include "DemoState.h"
#include "Forms.h"
#include "PngFile.h"
#include "FileSystem.h"
#include "ShowSound.h"
#include "SoundLibrary.h"
#include "TestFolders.h"
#include "Unit2.h"
#include "Unit3.h"

using namespace platform;

namespace {

[[noreturn]] void RunChild(const ShowRun& run)
{
    // Exit code 90 tells the test that the show's folder could not be entered.
    if (!EnterFolder(run.folder.empty() ? SourceFolder() : run.folder)) std::_Exit(90);
    long frame = 0;
    HeadlessOptions options;
    options.width = run.width;
    options.height = run.height;
    // Frames nobody looks at are clipped to one pixel; the decision for a frame is made after
    // the swap before it (the loading screen's swap for the first).
    auto chooseDrawing = [&](long next) {
        if (!run.drawFrame) return;
        DrawThroughOnePixel(!run.drawFrame(next));
    };
    options.onSwap = [&]() {
        // While showScene00 is set, swaps are not counted as frames, and each of them chooses the
        // drawing for frame 1.
        if (showScene00) {
            chooseDrawing(1);
            return;
        }
        ++frame;
        if (run.onFrame) run.onFrame(frame);
        // A stopAfterFrame of 0 never stops the show. With 300, quitRequested is set at the swap
        // of frame 300.
        if (run.stopAfterFrame && frame >= run.stopAfterFrame) quitRequested = true;
        chooseDrawing(frame + 1);
    };
    SetBackend(CreateHeadlessBackend(options));
    SoundLibraryUseVirtualClock(HeadlessClockSeconds);
    soundSuppressed = !run.sound;
    onStepDone = run.onStepDone;
    onStepStart = run.onStepStart;
    // A jump: the frames count on from where it lands, and the next frame's drawing is chosen again.
    onJump = [&](long next) {
        // Example: a jump to 500 sets frame to 499, so the next swap counts as frame 500.
        frame = next - 1;
        chooseDrawing(next);
        if (run.onJump) run.onJump(next);
    };

    Application->OnModalShown = AnswerLauncherWithGo;
    RunApplication();
    std::fflush(nullptr);
    // _Exit skips the atexit handlers, so the exit code stays 0 and is not replaced by the second
    // run's 97.
    std::_Exit(0);
}

}  // namespace

void Report(const std::string& line)
{
    WriteChildReport(line + "\n");
}

// Each line's first word is its tag, and the rest is left in fields for read. An empty line gives
// an empty tag.
void ReadReport(const std::string& report,
                const std::function<void(const std::string& tag, std::istringstream& fields)>& read)
{
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string tag;
        fields >> tag;
        read(tag, fields);
    }
}

ShowResult RunShow(const ShowRun& run)
{
    ShowResult result;
    if (HasActiveBackend()) {
        result.errors = "RunShow: this test process already has a GL surface; run the show first";
        return result;
    }
    const ChildOutcome child = RunInChild([&run] { RunChild(run); });
    result.exitCode = child.exitCode;
    result.report = child.report;
    result.errors = child.errors;
    return result;
}

std::vector<unsigned char> ReadFrame(int width, int height)
{
    // glReadPixels gives rows from the bottom up. They are flipped to top-down order, and alpha is
    // set to 255 so the picture compares and saves opaque.
    std::vector<unsigned char> bottomUp(size_t(width) * height * 4);
    // With alignment 1, each row is packed at exactly width × 4 bytes, which the flip below relies
    // on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> top(bottomUp.size());
    size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&top[size_t(y) * row], &bottomUp[size_t(height - 1 - y) * row], row);
    for (size_t i = 3; i < top.size(); i += 4) top[i] = 255;
    return top;
}

std::string CompareWithGolden(const std::string& name, int width, int height,
                              const std::vector<unsigned char>& rgba, int tolerance, double badFraction)
{
    std::string golden = SourceFolder() + "/tests/golden/" + name + ".png";
    const char* update = std::getenv("TARNIS_UPDATE_GOLDEN");
    // With TARNIS_UPDATE_GOLDEN=1, the current frame becomes the golden and the verdict is a
    // match.
    if (update && std::strcmp(update, "1") == 0) {
        return WritePng(golden, width, height, rgba.data()) ? "" : "cannot write " + golden;
    }
    int gw = 0, gh = 0;
    std::vector<unsigned char> expected;
    if (!ReadPng(golden, gw, gh, expected)) return "no golden picture " + golden + " (TARNIS_UPDATE_GOLDEN=1 makes it)";
    std::string actual = BuildFolder() + "/" + name + ".actual.png";
    // On a size mismatch the pixels are not compared. The actual frame is saved so it can be
    // looked at.
    if (gw != width || gh != height) {
        WritePng(actual, width, height, rgba.data());
        return "size differs from " + golden + "; actual in " + actual;
    }
    size_t bad = 0;
    // A pixel counts as bad once if any of red, green or blue differs by more than tolerance;
    // alpha is not compared. Example: at 640×480 with badFraction 0.001, up to 307 bad pixels
    // still pass.
    for (size_t p = 0; p < size_t(width) * height; ++p) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(rgba[p * 4 + c]) - int(expected[p * 4 + c])) > tolerance) {
                ++bad;
                break;
            }
        }
    }
    if (bad > badFraction * width * height) {
        WritePng(actual, width, height, rgba.data());
        return std::to_string(bad) + " pixels differ from " + golden + "; actual in " + actual;
    }
    return "";
}
