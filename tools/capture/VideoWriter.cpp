// VideoWriter — video with music through ffmpeg.
#include "VideoWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CaptureOptions.h"
#include "ChildProgram.h"
#include "FileSystem.h"
#include "FramePixels.h"
#include "Report.h"
#include "ShowSound.h"
#include "SoundLibrary.h"
#include "VideoFiles.h"

namespace {

// The ending is compared in lower case, so "CLIP.MP4" matches ".mp4"; the name must be longer than
// the ending, and the table's first match wins.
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

// Elapsed seconds on the steady clock, which wall-clock changes do not move.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes all of data to fd; false with errno set.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    // A short write continues from where it stopped and an interrupted one is retried; only an
    // error or a zero-byte write ends it with false.
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Starts the encoder program with ffmpeg's quiet options and these arguments, its standard
// input from stdinFd (or the null device), its messages to logFd. It gets a process group of its
// own, so a Ctrl+C at the terminal reaches only us and we decide how the file ends. False with
// the reason.
bool StartFfmpeg(const std::string& program, std::vector<std::string> args, int stdinFd, int logFd,
                 ChildProgram& child, std::string& why)
{
    // The quiet options go in front of the caller's arguments; "-y" lets ffmpeg write over the
    // empty temporaries made for it.
    args.insert(args.begin(), {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"});
    // "-nostdin" is the first option inserted, so erasing the first argument removes just it when
    // frames arrive on standard input.
    if (stdinFd >= 0) args.erase(args.begin());  // the frames come on standard input
    ChildStart start;
    start.program = program;
    start.arguments = std::move(args);
    start.input = stdinFd;
    start.errors = logFd;
    start.ownGroup = true;
    return StartChild(start, child, why);
}

}  // namespace

// A writer never finished is abandoned here: its thread and encoder are stopped and every
// temporary is removed, with nothing kept.
VideoWriter::~VideoWriter()
{
    Abandon(false);
}

bool VideoWriter::NamesProgramPath(const std::string& program)
{
    return ::NamesProgramPath(program);
}

bool VideoWriter::KnowsContainer(const std::string& p, std::string& error)
{
    if (ContainerFor(p)) return true;
    error = "cannot tell the video format of " + p + ": name it " + VideoContainerList();
    return false;
}

// Open checks the format, preset and path before touching the disk, then makes the temporaries,
// starts the first ffmpeg pass and finally the writer thread.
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
    if (IsFolder(path)) {
        error = "cannot write the video " + path + ": it is a folder";
        return false;
    }
    // Left-over temporaries of killed captures to the same destination are cleared before this run
    // adds its own beside it.
    RemoveLeftTemporaries(path);
    // The temporaries are made first, so a folder that cannot be written fails before the show.
    tempVideo = MakeTemporary(path, "video", error);
    // On an early return the temporaries already made keep their names, so Abandon, called by the
    // destructor, removes them.
    if (tempVideo.empty()) return false;
    tempAudio = MakeTemporary(path, "music", error);
    if (tempAudio.empty()) return false;
    tempFinal = MakeTemporary(path, "part", error);
    if (tempFinal.empty()) return false;

    // The encoder is found before anything is made for it.
    const std::string wanted = settings.ffmpeg.empty() ? FFMPEG_PROGRAM : settings.ffmpeg;
    // why receives FindProgram's reason; the install hint is added only when no --ffmpeg was
    // given.
    std::string why;
    if (!FindProgram(wanted, program, why)) {
        error = "cannot start ffmpeg: " + why +
                (settings.ffmpeg.empty() ? "; install ffmpeg, or give the program with --ffmpeg PATH" : "");
        return false;
    }
    // One log serves both ffmpeg passes; EncoderFailure reads it and empties it.
    logFd = OpenLog();
    int fds[2];
    if (logFd < 0 || !MakeChildPipe(fds)) {
        error = "cannot start ffmpeg (" + program + "): " + std::strerror(errno);
        return false;
    }
    // ContainerFor cannot return null here because KnowsContainer succeeded above.
    const VideoContainer& container = *ContainerFor(path);
    // The picture's size, not the supersampled surface's; the pad filter below rounds odd sizes up
    // to even for yuv420p, so 1366x767 is encoded as 1366x768.
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    // Frames come bottom row first, as OpenGL reads them; the encoder turns them upright. The
    // alpha byte is ignored.
    std::vector<std::string> args = {"-f", "rawvideo", "-pix_fmt", "rgb0", "-s", size, "-r",
                                     std::to_string(settings.fps), "-i", "-", "-vf",
                                     "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p"};
    if (std::strcmp(container.videoCodec, "libvpx-vp9") == 0) {
        // With a ceiling, VP9's constrained quality: the CRF, and at most that bit rate.
        const std::string ceiling = settings.maxRate.empty() ? "0" : settings.maxRate;
        // Without a ceiling "-b:v 0" leaves VP9 in plain constant quality; the preset's vp9Speed
        // becomes "-cpu-used".
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", std::to_string(settings.crf), "-b:v", ceiling,
                                 "-deadline", "good", "-cpu-used", std::to_string(preset->vp9Speed), "-row-mt", "1"});
    } else {
        args.insert(args.end(), {"-c:v", "libx264", "-preset", settings.preset, "-crf", std::to_string(settings.crf)});
    }
    // A ceiling on top of the quality: the CRF decides, except where it would spend more. The
    // buffer is two seconds' worth, so short peaks may pass.
    if (!settings.maxRate.empty() && std::strcmp(container.videoCodec, "libx264") == 0) {
        // The buffer is twice the ceiling with its unit kept: "12M" gives digits "12" and a buffer
        // of "24M"; "800000" has no unit and gives "1600000".
        const char unit = settings.maxRate.back();
        const std::string digits =
            std::isdigit(static_cast<unsigned char>(unit)) ? settings.maxRate : settings.maxRate.substr(0, settings.maxRate.size() - 1);
        const std::string buffer = std::to_string(2 * std::stol(digits)) +
                                   (std::isdigit(static_cast<unsigned char>(unit)) ? "" : std::string(1, unit));
        args.insert(args.end(), {"-maxrate", settings.maxRate, "-bufsize", buffer});
    }
    // The first pass always writes Matroska to tempVideo, whatever the final format; Finish later
    // copies that video stream into the chosen container.
    args.insert(args.end(), {"-f", "matroska", tempVideo});
    const bool started = StartFfmpeg(program, args, fds[0], logFd, encoder, why);
    // The read end belongs to ffmpeg once started; closing our copy means writes fail with an
    // error once ffmpeg exits instead of blocking.
    close(fds[0]);
    if (!started) {
        close(fds[1]);
        error = "cannot start ffmpeg (" + program + "): " + why;
        return false;
    }
    pipeFd = fds[1];
    // Each of the two buffers holds a whole supersampled surface: 1920x1080 at factor 2 is 3840 x
    // 2160 x 4 = 33,177,600 bytes.
    const size_t frameBytes = size_t(settings.width) * settings.factor * settings.height * settings.factor * 4;
    for (auto& b : buffers) b.resize(frameBytes);
    if (settings.factor > 1) averaged.resize(size_t(settings.width) * settings.height * 4);
    // The thread starts only after the buffers exist, because WriterLoop reads them as soon as a
    // frame is pending.
    writer = std::thread(&VideoWriter::WriterLoop, this);
    return true;
}

// Returns the buffer the caller fills next, waiting while the writer thread still owns it.
uint8_t* VideoWriter::FrameBuffer()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return !busy[filling]; });
    return buffers[filling].data();
}

bool VideoWriter::SubmitFrame(std::string& error)
{
    std::unique_lock<std::mutex> lock(mutex);
    // At most one frame waits: this blocks until the writer has taken the previous one, or a write
    // has failed.
    changed.wait(lock, [&] { return pending < 0 || failed; });
    if (failed) {
        // ffmpeg has gone or is going: wait for it, and say what it said.
        lock.unlock();
        // failure is copied before StopWriter, which replaces error with the encoder's status and
        // log when it fails.
        error = failure;
        StopWriter(error);
        return false;
    }
    // The filled buffer is handed to the writer and filling flips between 0 and 1, so drawing
    // continues in the other buffer.
    busy[filling] = true;
    pending = filling;
    filling ^= 1;
    // frames counts submitted frames; Finish sizes the music from it.
    ++frames;
    changed.notify_all();
    return true;
}

void VideoWriter::WriterLoop()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        // Stopping ends the loop only once nothing is pending, so a frame submitted before
        // StopWriter is still written.
        changed.wait(lock, [&] { return pending >= 0 || stopping; });
        if (pending < 0) return;
        const int index = pending;
        pending = -1;
        // After a failure frames are still taken and released, only not written, so FrameBuffer
        // never waits on a buffer that stays busy.
        const bool skip = failed;
        // The lock is dropped while averaging and writing so the drawing thread can fill the other
        // buffer meanwhile.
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
            // errno is saved straight after the write, before the later calls can change it.
            writeError = errno;
            spent.piping += SecondsSince(start);
        }
        lock.lock();
        // Only the first write failure's message is kept.
        if (!ok && !failed) {
            failed = true;
            failure = std::string("ffmpeg stopped taking frames (") + std::strerror(writeError) + ")";
        }
        // Releasing the buffer wakes FrameBuffer and SubmitFrame, which both wait on changed.
        busy[index] = false;
        changed.notify_all();
    }
}

// Joins the writer thread, closes the frame pipe, then waits for the encoder; it fails when a
// write failed or ffmpeg exited badly.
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
    // Closing our end is ffmpeg's end of input; it must come before WaitChild, or ffmpeg would
    // keep waiting for frames and never exit.
    if (pipeFd >= 0) close(pipeFd);
    pipeFd = -1;
    if (encoder.id == -1) return true;
    const int status = WaitChild(encoder, &spent.encoderCpu);
    if (!failed && !ChildFailed(status)) return true;
    error = EncoderFailure(failed ? failure : "ffmpeg could not encode the frames", status);
    return false;
}

// Returns what, ffmpeg's exit status and up to the last six lines of its log, each on its own
// indented line.
std::string VideoWriter::EncoderFailure(const std::string& what, int status)
{
    std::string text = what + "; ffmpeg " + DescribeChildStatus(status);
    std::string log = logFd >= 0 ? ReadLog(logFd) : std::string();
    // Its last few lines say why.
    while (!log.empty() && (log.back() == '\n' || log.back() == '\r')) log.pop_back();
    size_t start = log.size();
    // Each rfind steps back one line break; for "a\nb\nc" it finds 3, then 1, then npos, so the
    // whole log is kept.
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
    // Emptied after reading, so a failure in the later mux pass, which shares the log, shows only
    // its own messages.
    if (logFd >= 0) EmptyLog(logFd);
    return text;
}

// Finish stops the first pass, renders the music for exactly the frames drawn, muxes both into
// tempFinal and only then replaces the destination.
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
    int audio = OpenToWrite(tempAudio);
    // Raw 32-bit float stereo, matching the "-f f32le" and "-ac 2" given for the second input
    // below.
    bool written = audio >= 0 && WriteAll(audio, reinterpret_cast<const uint8_t*>(mix.data()), mix.size() * sizeof(float));
    const int writeError = errno;
    // A failed close counts as a failed write too.
    if (audio >= 0 && close(audio) != 0) written = false;
    if (!written) {
        error = "cannot write the music beside " + path + ": " + std::strerror(writeError);
        return false;
    }

    const VideoContainer& container = *ContainerFor(path);
    // The video stream is copied unchanged from the Matroska temporary; only the music is encoded,
    // with the container's audio codec and bit rate.
    std::vector<std::string> args = {"-i", tempVideo, "-f", "f32le", "-ar", std::to_string(soundMixRate), "-ac", "2",
                                     "-i", tempAudio, "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                                     "-c:a", container.audioCodec, "-b:a", settings.audioBitrate};
    // "+faststart" moves the MP4 or MOV index to the file's start.
    if (std::strcmp(container.format, "mp4") == 0 || std::strcmp(container.format, "mov") == 0)
        args.insert(args.end(), {"-movflags", "+faststart"});
    // AVI carries H.264 in its stream form, not in the boxes Matroska keeps it in.
    if (std::strcmp(container.format, "avi") == 0) args.insert(args.end(), {"-bsf:v", "h264_mp4toannexb"});
    // The mux writes to tempFinal, so the destination is untouched until the result is whole.
    args.insert(args.end(), {"-f", container.format, tempFinal});
    std::string why;
    ChildProgram mux;
    if (!StartFfmpeg(program, args, -1, logFd, mux, why)) {
        error = "cannot start ffmpeg (" + program + "): " + why;
        return false;
    }
    const int status = WaitChild(mux, &spent.encoderCpu);
    if (ChildFailed(status)) {
        error = EncoderFailure("ffmpeg could not put the video and the music into " + path, status);
        return false;
    }
    // Any failure before this line leaves whatever was at path as it was.
    if (!PutInPlace(tempFinal, path)) {
        error = "cannot put the video in place at " + path + ": " + std::strerror(errno);
        return false;
    }
    // tempFinal now carries the destination's name, so it is forgotten rather than removed.
    tempFinal.clear();
    RemoveIfSet(tempVideo);
    RemoveIfSet(tempAudio);
    return true;
}

// Returns a sentence for the user, empty when no video temporary is left, as after a successful
// Finish.
std::string VideoWriter::Abandon(bool keepPartial)
{
    std::string ignored;
    StopWriter(ignored);
    std::string said;
    if (keepPartial && !tempVideo.empty() && HasBytes(tempVideo)) {
        // Under a plain name beside the destination when that name is free, else where it is.
        tempVideo = KeepUnder(tempVideo, path + ".partial.mkv");
        said = "the frames written so far (no music) are kept in " + tempVideo;
        // Forgotten so that RemoveIfSet below leaves the kept file alone.
        tempVideo.clear();
    } else if (!tempVideo.empty()) {
        said = keepPartial ? "no frame reached the video file, so nothing was kept"
                           : "the unfinished video was removed (--keep-partial keeps it)";
    }
    RemoveIfSet(tempVideo);
    RemoveIfSet(tempAudio);
    RemoveIfSet(tempFinal);
    // The log is closed last, after StopWriter, which may still have read it.
    if (logFd >= 0) close(logFd);
    logFd = -1;
    return said;
}
