// VideoWriter — video with music through ffmpeg.
#include "VideoWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CaptureOptions.h"
#include "FramePixels.h"
#include "Report.h"
#include "Sound.h"
#include "SoundLibrary.h"

extern char** environ;

namespace {

const VideoContainer* ContainerFor(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t i = 0; i < videoContainerCount; ++i) {
        const VideoContainer& c = videoContainers[i];
        const size_t n = std::strlen(c.extension);
        if (lower.size() > n && lower.compare(lower.size() - n, n, c.extension) == 0) return &c;
    }
    return nullptr;
}

// Starts ffmpeg with the given arguments (no shell: paths are passed as they are), its standard
// input from stdinFd (or /dev/null), its messages to logFd. It gets a process group of its own,
// so a Ctrl+C at the terminal reaches only us and we decide how the file ends; the signals we
// handle or ignore are set back to their defaults for it. -1 with errno's reason on failure.
pid_t SpawnFfmpeg(std::vector<std::string> args, int stdinFd, int logFd, int& spawnError)
{
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"});
    if (stdinFd >= 0) args.erase(args.begin() + 1);  // the frames come on standard input
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (logFd >= 0) posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    spawnError = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawnError == 0 ? pid : -1;
}

// The wait status of a child, waited for through interruptions; its processor time is added
// to cpuSeconds when given.
int Wait(pid_t pid, double* cpuSeconds = nullptr)
{
    int status = 0;
    struct rusage usage = {};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    if (cpuSeconds)
        *cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return status;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string DescribeStatus(int status)
{
    if (status == -1) return "ended unseen";
    if (WIFEXITED(status)) return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        const char* abbreviation = sigabbrev_np(WTERMSIG(status));
        return abbreviation ? std::string("was killed by SIG") + abbreviation + " (" + strsignal(WTERMSIG(status)) + ")"
                            : "was killed by signal " + std::to_string(WTERMSIG(status));
    }
    return "ended abnormally";
}

bool Failed(int status)
{
    return status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// Writes all of data to fd; false with errno set.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The kinds of temporary made beside the destination.
const char* const temporaryKinds[] = {"video", "music", "part"};

// A new empty file beside path, named after it and this process, unique
// (.NAME.KIND.PID.XXXXXX); empty string with a message on failure.
std::string MakeTemporary(const std::string& path, const char* what, std::string& error)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name = dir + "/." + base + "." + what + "." + std::to_string(getpid()) + ".XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write beside " + path + ": " + std::strerror(errno);
        return "";
    }
    close(fd);
    return buffer.data();
}

// The process id in the name of one of our temporaries for path's base name; 0 for any other
// name.
pid_t OwnerOfTemporary(const std::string& name, const std::string& base)
{
    const std::string start = "." + base + ".";
    if (name.compare(0, start.size(), start) != 0) return 0;
    for (const char* kind : temporaryKinds) {
        const std::string head = start + kind + ".";
        if (name.compare(0, head.size(), head) != 0) continue;
        size_t at = head.size(), digits = 0;
        while (at + digits < name.size() && std::isdigit(static_cast<unsigned char>(name[at + digits]))) ++digits;
        // mkostemp's six characters end the name.
        if (digits == 0 || digits > 9 || name.size() != at + digits + 7 || name[at + digits] != '.') return 0;
        for (size_t i = at + digits + 1; i < name.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i]))) return 0;
        return pid_t(std::stol(name.substr(at, digits)));
    }
    return 0;
}

// Temporaries that a capture to the same destination left when it was killed (SIGKILL, a power
// cut): ours by their name, by their owner being us, and by the process named in them being
// gone. Anything else, a live capture's files included, stays.
void RemoveLeftTemporaries(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* folder = opendir(dir.c_str());
    if (!folder) return;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        const pid_t owner = OwnerOfTemporary(name, base);
        if (owner <= 0 || owner == getpid()) continue;
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        const std::string file = dir + "/" + name;
        struct stat st;
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) continue;
        if (unlink(file.c_str()) == 0) Report("removed %s, left by an earlier capture (process %ld) that was killed",
                                              file.c_str(), long(owner));
    }
    closedir(folder);
}

void RemoveIfSet(std::string& name)
{
    if (!name.empty()) unlink(name.c_str());
    name.clear();
}

}  // namespace

VideoWriter::~VideoWriter()
{
    Abandon(false);
}

bool VideoWriter::KnowsContainer(const std::string& p, std::string& error)
{
    if (ContainerFor(p)) return true;
    error = "cannot tell the video format of " + p + ": name it " + VideoContainerList();
    return false;
}

bool VideoWriter::Open(const std::string& p, const VideoSettings& s, std::string& error)
{
    path = p;
    settings = s;
    if (!KnowsContainer(path, error)) return false;
    const EncoderPreset* preset = FindEncoderPreset(settings.preset);
    if (!preset) {
        error = "no encoder preset called " + settings.preset;
        return false;
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "cannot write the video " + path + ": it is a folder";
        return false;
    }
    RemoveLeftTemporaries(path);
    // The temporaries are made first, so a folder that cannot be written fails before the show.
    tempVideo = MakeTemporary(path, "video", error);
    if (tempVideo.empty()) return false;
    tempAudio = MakeTemporary(path, "music", error);
    if (tempAudio.empty()) return false;
    tempFinal = MakeTemporary(path, "part", error);
    if (tempFinal.empty()) return false;

    logFd = memfd_create("ffmpeg-messages", MFD_CLOEXEC);
    int fds[2];
    // Close-on-exec, so the encoder does not hold its own input open.
    if (logFd < 0 || pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        return false;
    }
    const VideoContainer& container = *ContainerFor(path);
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    // Frames come bottom row first, as OpenGL reads them; the encoder turns them upright. The
    // alpha byte is ignored.
    std::vector<std::string> args = {"-f", "rawvideo", "-pix_fmt", "rgb0", "-s", size, "-r",
                                     std::to_string(settings.fps), "-i", "-", "-vf",
                                     "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p"};
    if (std::strcmp(container.videoCodec, "libvpx-vp9") == 0) {
        // With a ceiling, VP9's constrained quality: the CRF, and at most that bit rate.
        const std::string ceiling = settings.maxRate.empty() ? "0" : settings.maxRate;
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", std::to_string(settings.crf), "-b:v", ceiling,
                                 "-deadline", "good", "-cpu-used", std::to_string(preset->vp9Speed), "-row-mt", "1"});
    } else {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", settings.preset, "-crf", std::to_string(settings.crf)});
    }
    // A ceiling on top of the quality: the CRF decides, except where it would spend more. The
    // buffer is two seconds' worth, so short peaks may pass.
    if (!settings.maxRate.empty() && std::strcmp(container.videoCodec, "libx264") == 0) {
        const char unit = settings.maxRate.back();
        const std::string digits =
            std::isdigit(static_cast<unsigned char>(unit)) ? settings.maxRate : settings.maxRate.substr(0, settings.maxRate.size() - 1);
        const std::string buffer = std::to_string(2 * std::stol(digits)) +
                                   (std::isdigit(static_cast<unsigned char>(unit)) ? "" : std::string(1, unit));
        args.insert(args.end(), {"-maxrate", settings.maxRate, "-bufsize", buffer});
    }
    args.insert(args.end(), {"-f", "matroska", tempVideo});
    int spawnError = 0;
    encoder = SpawnFfmpeg(args, fds[0], logFd, spawnError);
    close(fds[0]);
    if (encoder < 0) {
        close(fds[1]);
        error = std::string("cannot start ffmpeg: ") + std::strerror(spawnError) +
                (spawnError == ENOENT ? " (is ffmpeg installed and on the PATH?)" : "");
        return false;
    }
    pipeFd = fds[1];
    const size_t frameBytes = size_t(settings.width) * settings.factor * settings.height * settings.factor * 4;
    for (auto& b : buffers) b.resize(frameBytes);
    if (settings.factor > 1) averaged.resize(size_t(settings.width) * settings.height * 4);
    writer = std::thread(&VideoWriter::WriterLoop, this);
    return true;
}

uint8_t* VideoWriter::FrameBuffer()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return !busy[filling]; });
    return buffers[filling].data();
}

bool VideoWriter::SubmitFrame(std::string& error)
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return pending < 0 || failed; });
    if (failed) {
        // ffmpeg has gone or is going: wait for it, and say what it said.
        lock.unlock();
        error = failure;
        StopWriter(error);
        return false;
    }
    busy[filling] = true;
    pending = filling;
    filling ^= 1;
    ++frames;
    changed.notify_all();
    return true;
}

void VideoWriter::WriterLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return pending >= 0 || stopping; });
        if (pending < 0) return;
        const int index = pending;
        pending = -1;
        const bool skip = failed;
        lock.unlock();
        bool ok = true;
        int writeError = 0;
        if (!skip) {
            const uint8_t* data = buffers[index].data();
            auto start = std::chrono::steady_clock::now();
            if (settings.factor > 1) {
                AverageDown(data, settings.width, settings.height, settings.factor, averaged.data());
                data = averaged.data();
                spent.averaging += SecondsSince(start);
                start = std::chrono::steady_clock::now();
            }
            ok = WriteAll(pipeFd, data, size_t(settings.width) * settings.height * 4);
            writeError = errno;
            spent.piping += SecondsSince(start);
        }
        lock.lock();
        if (!ok && !failed) {
            failed = true;
            failure = std::string("ffmpeg stopped taking frames (") + std::strerror(writeError) + ")";
        }
        busy[index] = false;
        changed.notify_all();
    }
}

bool VideoWriter::StopWriter(std::string& error)
{
    if (writer.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        writer.join();
    }
    if (pipeFd >= 0) close(pipeFd);
    pipeFd = -1;
    if (encoder <= 0) return true;
    const int status = Wait(encoder, &spent.encoderCpu);
    encoder = -1;
    if (!failed && !Failed(status)) return true;
    error = EncoderFailure(failed ? failure : "ffmpeg could not encode the frames", status);
    return false;
}

std::string VideoWriter::EncoderFailure(const std::string& what, int status)
{
    std::string text = what + "; ffmpeg " + DescribeStatus(status);
    std::string log;
    if (logFd >= 0) {
        char chunk[4096];
        ssize_t n;
        off_t at = 0;
        while ((n = pread(logFd, chunk, sizeof chunk, at)) > 0) {
            log.append(chunk, size_t(n));
            at += n;
        }
    }
    // Its last few lines say why.
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
    size_t start = log.size();
    for (int lines = 0; lines < 6 && start != std::string::npos && start > 0; ++lines)
        start = log.rfind('\n', start - 1);
    if (!log.empty()) {
        text += ", saying:";
        std::string tail = log.substr(start == std::string::npos ? 0 : start + 1);
        size_t from = 0;
        while (from <= tail.size()) {
            size_t end = tail.find('\n', from);
            const std::string line = tail.substr(from, end == std::string::npos ? std::string::npos : end - from);
            if (!line.empty()) text += "\n  ffmpeg: " + line;
            if (end == std::string::npos) break;
            from = end + 1;
        }
    }
    if (logFd >= 0) ftruncate(logFd, 0);
    return text;
}

bool VideoWriter::Finish(double startSeconds, std::string& error)
{
    if (!StopWriter(error)) return false;
    if (frames == 0) {
        error = "no frame was drawn, so there is no video";
        return false;
    }

    // The music of exactly the frames' span, rendered offline with its volume changes.
    const size_t samples = size_t(std::llround(double(frames) * soundMixRate / settings.fps));
    std::vector<float> mix(samples * 2);
    SoundLibraryRenderMix(startSeconds, samples, mix.data());
    int audio = open(tempAudio.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool written = audio >= 0 && WriteAll(audio, reinterpret_cast<const uint8_t*>(mix.data()), mix.size() * sizeof(float));
    const int writeError = errno;
    if (audio >= 0 && close(audio) != 0) written = false;
    if (!written) {
        error = "cannot write the music beside " + path + ": " + std::strerror(writeError);
        return false;
    }

    const VideoContainer& container = *ContainerFor(path);
    std::vector<std::string> args = {"-i", tempVideo, "-f", "f32le", "-ar", std::to_string(soundMixRate), "-ac", "2",
                                     "-i", tempAudio, "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                                     "-c:a", container.audioCodec, "-b:a", settings.audioBitrate};
    if (std::strcmp(container.format, "mp4") == 0 || std::strcmp(container.format, "mov") == 0)
        args.insert(args.end(), {"-movflags", "+faststart"});
    // AVI carries H.264 in its stream form, not in the boxes Matroska keeps it in.
    if (std::strcmp(container.format, "avi") == 0) args.insert(args.end(), {"-bsf:v", "h264_mp4toannexb"});
    args.insert(args.end(), {"-f", container.format, tempFinal});
    int spawnError = 0;
    const pid_t mux = SpawnFfmpeg(args, -1, logFd, spawnError);
    if (mux < 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(spawnError);
        return false;
    }
    const int status = Wait(mux, &spent.encoderCpu);
    if (Failed(status)) {
        error = EncoderFailure("ffmpeg could not put the video and the music into " + path, status);
        return false;
    }
    // mkstemp made the file private; the video gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(tempFinal.c_str(), 0666 & ~mask);
    if (rename(tempFinal.c_str(), path.c_str()) != 0) {
        error = "cannot put the video in place at " + path + ": " + std::strerror(errno);
        return false;
    }
    tempFinal.clear();
    RemoveIfSet(tempVideo);
    RemoveIfSet(tempAudio);
    return true;
}

std::string VideoWriter::Abandon(bool keepPartial)
{
    std::string ignored;
    StopWriter(ignored);
    std::string said;
    struct stat st;
    if (keepPartial && !tempVideo.empty() && stat(tempVideo.c_str(), &st) == 0 && st.st_size > 0) {
        // Under a plain name beside the destination when that name is free (link does not
        // overwrite), else where it is.
        const std::string kept = path + ".partial.mkv";
        if (link(tempVideo.c_str(), kept.c_str()) == 0) {
            unlink(tempVideo.c_str());
            tempVideo = kept;
        }
        chmod(tempVideo.c_str(), 0644);
        said = "the frames written so far (no music) are kept in " + tempVideo;
        tempVideo.clear();
    } else if (!tempVideo.empty()) {
        said = keepPartial ? "no frame reached the video file, so nothing was kept"
                           : "the unfinished video was removed (--keep-partial keeps it)";
    }
    RemoveIfSet(tempVideo);
    RemoveIfSet(tempAudio);
    RemoveIfSet(tempFinal);
    if (logFd >= 0) close(logFd);
    logFd = -1;
    return said;
}
