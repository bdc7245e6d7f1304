// SoundClock — the sound library's output without a device: each channel keeps its whole
// course, so its output at any moment is worked out from the decoded music on demand. See
// SoundLibrary.cpp.
#include "SoundLibraryState.h"

#include <cmath>

namespace soundlibrary {

int64_t FrameAt(const ClockVoice& voice, double seconds)
{
    return std::llround((seconds - voice.startSeconds) * State().mixRate);
}

namespace {

// Adds the voice's frames [first, first + count) into stereo.
void AddClockVoice(const ClockVoice& voice, int64_t first, size_t count, float* stereo)
{
    if (!voice.music) return;
    int64_t end = std::min(first + static_cast<int64_t>(count), voice.stopFrame);
    int64_t begin = std::max<int64_t>(first, 0);
    if (end <= begin) return;

    DecodedMusic& music = *voice.music;
    // Either enough is decoded, or the decoding is over and `available` is the piece's length.
    int64_t needed = end;
    for (const CourseChange& c : voice.course) needed = std::max(needed, end + c.offset);
    size_t available = music.Decoded();
    if (available < static_cast<size_t>(needed)) available = music.WaitFor(static_cast<size_t>(needed));
    if (available == 0) return;
    const float* pcm = music.Frames();

    auto step = std::upper_bound(voice.steps.begin(), voice.steps.end(), begin,
                                 [](int64_t f, const VolumeStep& s) { return f < s.frame; });
    auto change = std::upper_bound(voice.course.begin(), voice.course.end(), begin,
                                   [](int64_t f, const CourseChange& c) { return f < c.frame; });
    for (int64_t frame = begin; frame < end; ++frame) {
        while (step != voice.steps.end() && step->frame <= frame) ++step;
        while (change != voice.course.end() && change->frame <= frame) ++change;
        float gain = step == voice.steps.begin()
                         ? voice.startGain
                         : RampGain((step - 1)->from, (step - 1)->to, frame - (step - 1)->frame);
        const CourseChange course = change == voice.course.begin() ? CourseChange{0, 0, false} : *(change - 1);
        if (course.paused) continue;
        int64_t index = frame + course.offset;
        if (index < 0) continue;  // moved back past its start: nothing played yet
        if (index >= static_cast<int64_t>(available)) {
            if (!voice.loop) continue;
            index %= static_cast<int64_t>(available);
        }
        float* out = stereo + 2 * (frame - first);
        out[0] += pcm[2 * index] * gain;
        out[1] += pcm[2 * index + 1] * gain;
    }
}

}  // namespace

// The mix of every channel for frames [offset, offset + count) around the given moment.
void MixClockVoices(double seconds, int64_t offset, size_t count, float* stereo)
{
    std::fill(stereo, stereo + 2 * count, 0.0f);
    for (const ClockVoice& voice : State().clockVoices)
        AddClockVoice(voice, FrameAt(voice, seconds) + offset, count, stereo);
}

bool ClockVoiceSounding(const ClockVoice& voice, double now)
{
    if (!voice.music) return false;
    int64_t frame = FrameAt(voice, now);
    if (frame >= voice.stopFrame) return false;
    if (voice.loop || !voice.music->Complete()) return true;
    return frame + voice.CourseAt(frame).offset < static_cast<int64_t>(voice.music->Decoded());
}

void StopClockVoice(ClockVoice& voice, double now)
{
    if (!voice.music) return;
    voice.stopFrame = std::min(voice.stopFrame, std::max<int64_t>(0, FrameAt(voice, now)));
}

}  // namespace soundlibrary
