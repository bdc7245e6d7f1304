// VideoWriter — video with music through ffmpeg.
#include "VideoWriter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "SoundLibrary.h"

extern char** environ;

namespace {

constexpr int mixRate = 44100;

// Starts a program with the given arguments (no shell: paths are passed as they are), its
// standard input from stdinFd when given, its output to /dev/null.
pid_t Spawn(const std::vector<std::string>& args, int stdinFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

VideoWriter::~VideoWriter()
{
    if (pipeFd >= 0) close(pipeFd);
    if (encoder > 0) Wait(encoder);
    if (!tempVideo.empty()) std::remove(tempVideo.c_str());
    if (!tempAudio.empty()) std::remove(tempAudio.c_str());
}

bool VideoWriter::Open(const std::string& p, int w, int h, int fps, std::string& error)
{
    path = p;
    width = w;
    height = h;
    rate = fps;
    tempVideo = path + ".video.mkv";
    tempAudio = path + ".music.f32";
    // Check the destination first: a path that cannot be written fails before the show.
    FILE* probe = std::fopen(path.c_str(), "wb");
    if (!probe) {
        error = "cannot write the video " + path + ": " + std::strerror(errno);
        tempVideo.clear();
        tempAudio.clear();
        return false;
    }
    std::fclose(probe);

    int fds[2];
    // Close-on-exec, so the encoder does not hold its own input open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "cannot start ffmpeg: no pipe";
        return false;
    }
    char size[32], rateText[16];
    std::snprintf(size, sizeof size, "%dx%d", width, height);
    std::snprintf(rateText, sizeof rateText, "%d", rate);
    // Frames come bottom row first, as OpenGL reads them; the encoder turns them upright.
    encoder = Spawn({"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", size, "-r",
                     rateText, "-i", "-", "-vf", "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18",
                     "-pix_fmt", "yuv420p", tempVideo},
                    fds[0]);
    close(fds[0]);
    if (encoder < 0) {
        close(fds[1]);
        error = "cannot start ffmpeg (is it installed?)";
        return false;
    }
    pipeFd = fds[1];
    return true;
}

bool VideoWriter::WriteFrame(const uint8_t* rgba)
{
    size_t left = size_t(width) * height * 4;
    const uint8_t* p = rgba;
    while (left > 0) {
        ssize_t n = write(pipeFd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= size_t(n);
    }
    ++frames;
    return true;
}

bool VideoWriter::Finish(double startSeconds, std::string& error)
{
    close(pipeFd);
    pipeFd = -1;
    int rc = Wait(encoder);
    encoder = -1;
    if (rc != 0) {
        error = "ffmpeg could not encode the frames";
        return false;
    }

    // The music of exactly the frames' span, rendered offline with its volume changes.
    size_t samples = size_t(std::llround(double(frames) * mixRate / rate));
    std::vector<float> mix(samples * 2);
    SoundLibraryRenderMix(startSeconds, samples, mix.data());
    FILE* audio = std::fopen(tempAudio.c_str(), "wb");
    if (!audio || std::fwrite(mix.data(), sizeof(float), mix.size(), audio) != mix.size() || std::fclose(audio) != 0) {
        error = "cannot write the music next to " + path;
        return false;
    }

    pid_t mux = Spawn({"ffmpeg", "-loglevel", "error", "-y", "-i", tempVideo, "-f", "f32le", "-ar", "44100", "-ac",
                       "2", "-i", tempAudio, "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "aac", "-b:a",
                       "192k", path},
                      -1);
    if (mux < 0 || Wait(mux) != 0) {
        error = "ffmpeg could not add the music to " + path;
        return false;
    }
    return true;
}
