// VideoWriter — turns the captured frames and the show's mixed music into one video file with
// ffmpeg: frames are piped to an encoder by a writer thread while the next one is drawn, the
// music (known sample-exactly only once the show has played) is added when the show is over.
// Everything goes to unique temporaries beside the destination, which is replaced only by a
// finished file. A failing ffmpeg is reported with its own last lines.
// Depends on ffmpeg (the program) and the sound library's offline mix.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ChildProgram.h"
#include "PictureFrame.h"

struct VideoSettings {
    int width = pictureWidth;  // the picture in the file
    int height = pictureHeight;
    int factor = 1;     // frames arrive factor times wider and higher and are averaged down
    int fps = 100;
    int crf = 18;
    std::string preset = "veryfast";
    std::string audioBitrate = "192k";
    std::string maxRate;  // a bit-rate ceiling with the CRF (e.g. 12M); empty: none
    std::string ffmpeg;   // the encoder: a path, or a name looked up on the PATH; empty: ffmpeg on the PATH
};

class VideoWriter {
public:
    ~VideoWriter();
    // Whether --ffmpeg's value is a path (taken as it stands) rather than a name looked up on the PATH.
    static bool NamesProgramPath(const std::string& program);
    // Whether the file's extension names a container we write; false with a message otherwise.
    static bool KnowsContainer(const std::string& path, std::string& error);
    // Makes the temporaries and starts the encoder; false with a message.
    bool Open(const std::string& path, const VideoSettings& settings, std::string& error);
    // The buffer to fill with the next frame: RGBA, bottom row first, factor times the size.
    uint8_t* FrameBuffer();
    // Hands the filled buffer to the writer thread; false with the reason once ffmpeg has
    // stopped taking frames.
    bool SubmitFrame(std::string& error);
    // Ends the picture stream, adds the music from startSeconds on the sound library's virtual
    // clock, exactly as long as the frames written, and puts the file in place; false with a
    // message.
    bool Finish(double startSeconds, std::string& error);
    // After a failure: stops ffmpeg and removes the temporaries, or with keepPartial keeps the
    // frames written so far; returns a sentence saying which.
    std::string Abandon(bool keepPartial);
    long Frames() const { return frames; }

    // Where the time went, for the summary at the end.
    struct Times {
        double averaging = 0.0;     // the writer thread's box filter
        double piping = 0.0;        // the writer thread blocked on ffmpeg taking the frames
        double encoderCpu = 0.0;    // ffmpeg's own processor time, user and system
    };
    const Times& Spent() const { return spent; }

private:
    void WriterLoop();
    bool StopWriter(std::string& error);
    std::string EncoderFailure(const std::string& what, int status);

    std::string path;
    std::string program;  // the encoder's path, found when opening
    std::string tempVideo;
    std::string tempAudio;
    std::string tempFinal;
    VideoSettings settings;
    long frames = 0;
    int pipeFd = -1;
    int logFd = -1;
    ChildProgram encoder;

    // Two frame buffers: the caller fills one while the writer thread sends the other.
    std::vector<uint8_t> buffers[2];
    std::vector<uint8_t> averaged;
    bool busy[2] = {false, false};
    int filling = 0;
    int pending = -1;
    bool stopping = false;
    bool failed = false;
    std::string failure;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread writer;
    Times spent;
};
