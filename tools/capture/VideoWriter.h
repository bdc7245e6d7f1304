// VideoWriter — turns the captured frames and the show's mixed music into one video file with
// ffmpeg: frames are piped to an encoder as they are drawn, the music (known sample-exactly
// only once the show has played) is added when the show is over.
// Depends on ffmpeg (the program) and the sound library's offline mix.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

class VideoWriter {
public:
    ~VideoWriter();
    // Starts the encoder for width x height frames at the given rate; false with a message.
    bool Open(const std::string& path, int width, int height, int framesPerSecond, std::string& error);
    // One frame, RGBA rows bottom first (as read back from GL).
    bool WriteFrame(const uint8_t* rgbaBottomUp);
    // Ends the picture stream and adds the music from startSeconds on the sound library's
    // virtual clock, as long as the frames written; false with a message.
    bool Finish(double startSeconds, std::string& error);
    long Frames() const { return frames; }

private:
    std::string path;
    std::string tempVideo;
    std::string tempAudio;
    int width = 0;
    int height = 0;
    int rate = 100;
    long frames = 0;
    int pipeFd = -1;
    pid_t encoder = -1;
};
