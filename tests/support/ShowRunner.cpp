// ShowRunner — the player's show in a forked child, headless.
#include "ShowRunner.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Backend.h"
#include "DemoState.h"
#include "Forms.h"
#include "PngFile.h"
#include "Sound.h"
#include "SoundLibrary.h"
#include "Unit2.h"
#include "Unit3.h"

using namespace platform;

namespace {

int reportFd = -1;

std::string ReadAll(int fd)
{
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) out.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) break;
    }
    return out;
}

[[noreturn]] void RunChild(const ShowRun& run)
{
    if (chdir(run.folder.empty() ? TARNIS_SOURCE_DIR : run.folder.c_str()) != 0) _exit(90);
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
        if (showScene00) {
            chooseDrawing(1);
            return;
        }
        ++frame;
        if (run.onFrame) run.onFrame(frame);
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
        frame = next - 1;
        chooseDrawing(next);
        if (run.onJump) run.onJump(next);
    };

    Application->OnModalShown = AnswerLauncherWithGo;
    RunApplication();
    std::fflush(nullptr);
    _exit(0);
}

}  // namespace

void Report(const std::string& line)
{
    std::string l = line + "\n";
    if (reportFd >= 0 && write(reportFd, l.data(), l.size()) < 0) _exit(91);
}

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
    int reportPipe[2], errorPipe[2];
    if (pipe(reportPipe) != 0 || pipe(errorPipe) != 0) return result;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        close(reportPipe[0]);
        close(errorPipe[0]);
        dup2(errorPipe[1], 2);
        reportFd = reportPipe[1];
        RunChild(run);
    }
    close(reportPipe[1]);
    close(errorPipe[1]);
    // Standard error is small; read the report fully, then what remains of the errors.
    int flags = fcntl(errorPipe[0], F_GETFL);
    fcntl(errorPipe[0], F_SETFL, flags | O_NONBLOCK);
    std::string errors;
    char buf[65536];
    for (;;) {
        ssize_t n = read(reportPipe[0], buf, sizeof buf);
        if (n > 0) result.report.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) break;
        ssize_t e;
        while ((e = read(errorPipe[0], buf, sizeof buf)) > 0) errors.append(buf, size_t(e));
    }
    fcntl(errorPipe[0], F_SETFL, flags);
    errors += ReadAll(errorPipe[0]);
    close(reportPipe[0]);
    close(errorPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.errors = errors;
    return result;
}

std::vector<unsigned char> ReadFrame(int width, int height)
{
    std::vector<unsigned char> bottomUp(size_t(width) * height * 4);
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
    std::string golden = std::string(TARNIS_SOURCE_DIR) + "/tests/golden/" + name + ".png";
    const char* update = std::getenv("TARNIS_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        return WritePng(golden, width, height, rgba.data()) ? "" : "cannot write " + golden;
    }
    int gw = 0, gh = 0;
    std::vector<unsigned char> expected;
    if (!ReadPng(golden, gw, gh, expected)) return "no golden picture " + golden + " (TARNIS_UPDATE_GOLDEN=1 makes it)";
    std::string actual = std::string(TARNIS_BINARY_DIR) + "/" + name + ".actual.png";
    if (gw != width || gh != height) {
        WritePng(actual, width, height, rgba.data());
        return "size differs from " + golden + "; actual in " + actual;
    }
    size_t bad = 0;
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
