// SoundDecoder — an MP3 file's bytes decoded with libmpg123 into interleaved stereo floats at
// the mix rate: mono is doubled, another sample rate is resampled by mpg123 itself, and the
// encoder's delay and padding are cut so that a loop joins without a gap. The first seconds are
// decoded before Decode returns; a worker thread decodes the rest into the same block, so a
// long piece starts at once and readers see a growing prefix of it.
// Depends on libmpg123 (in the .cpp only) and the standard library.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DecodedMusic {
public:
    // Null when the bytes hold no MPEG audio; problem, when given, then receives the reason in
    // a few words. Bytes that hold less than their own header announces (a cut-off download,
    // or a header that lies) decode as the frames that are there, without the header's word.
    static std::shared_ptr<DecodedMusic> Decode(std::vector<unsigned char> bytes, int mixRate,
                                                std::string* problem = nullptr);
    ~DecodedMusic();

    // The length the file's header claims, in seconds, when it claims more than the file holds;
    // 0 when the header is true or absent.
    double ClaimedSeconds() const { return claimedSeconds; }
    // The length found by a scan of the frames that are there, in seconds (close to Decoded()
    // at the end, before the decoding is complete).
    double ScannedSeconds() const { return scannedSeconds; }

    DecodedMusic(const DecodedMusic&) = delete;
    DecodedMusic& operator=(const DecodedMusic&) = delete;

    // Interleaved left/right; frames [0, Decoded()) are final and never move.
    const float* Frames() const { return frames.get(); }
    // Safe from any thread, the audio callback included (no lock).
    size_t Decoded() const { return decoded.load(std::memory_order_acquire); }
    bool Complete() const { return complete.load(std::memory_order_acquire); }
    // Blocks until at least count frames are decoded or the decoding has ended; returns the
    // frames decoded by then. Not for the audio callback.
    size_t WaitFor(size_t count) const;
    // Blocks until the whole piece is decoded; returns its length in frames.
    size_t WaitComplete() const;

private:
    DecodedMusic() = default;
    void DecodeRest();
    // Decodes into the block until `until` frames are there or the stream ends.
    bool DecodeUntil(size_t until);
    void Finish();

    struct Source;
    // A fresh decoder on the source's bytes, giving stereo floats at the mix rate. With
    // ignoreInfoFrame the encoder's tag is not believed: it decodes as one silent frame, and no
    // length or gapless cut comes from it.
    static bool OpenDecoder(Source& source, int mixRate, bool ignoreInfoFrame, std::string* problem);
    std::unique_ptr<Source> source;  // the bytes and the decoder, used by one thread at a time
    std::unique_ptr<float[]> frames;
    size_t capacity = 0;  // frames the block can hold
    double claimedSeconds = 0.0;
    double scannedSeconds = 0.0;
    std::atomic<size_t> decoded{0};
    std::atomic<bool> complete{false};
    std::atomic<bool> cancelled{false};
    mutable std::mutex progressMutex;
    mutable std::condition_variable progress;
    std::thread worker;
};
