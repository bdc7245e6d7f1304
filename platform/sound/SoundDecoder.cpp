// SoundDecoder — MP3 bytes to stereo floats at the mix rate with libmpg123; the head at once,
// the rest in a worker thread. See SoundDecoder.h.
// Depends on libmpg123.
#include "SoundDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>

#include "Worker.h"

// ---------------------------------------------------------------------------------------------
// The file's bytes, read by mpg123 through our own reader (so a slice of a file or a block in
// memory decodes the same way as a whole file).

namespace {
struct MemoryStream {
    std::vector<unsigned char> bytes;
    size_t position = 0;
};
}  // namespace

struct DecodedMusic::Source {
    MemoryStream stream;
    mpg123_handle* decoder = nullptr;

    ~Source()
    {
        if (decoder) {
            mpg123_close(decoder);
            mpg123_delete(decoder);
        }
    }
};

namespace {

// How much is decoded before Decode returns: enough for playback and the spectrum to start
// while the worker catches up, little enough to cost only milliseconds.
constexpr double headSeconds = 1.0;
// Bytes asked of mpg123 per read: small enough that readers see steady progress.
constexpr size_t readChunkBytes = 64 * 1024;
// No MPEG audio frame is shorter than this (the smallest, at 8 kbit/s, take about 24 bytes).
constexpr size_t minFrameBytes = 16;

mpg123_ssize_t ReadBytes(void* handle, void* buffer, size_t count)
{
    auto* stream = static_cast<MemoryStream*>(handle);
    size_t left = stream->bytes.size() - stream->position;
    size_t n = std::min(count, left);
    std::memcpy(buffer, stream->bytes.data() + stream->position, n);
    stream->position += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t SeekBytes(void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<MemoryStream*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off_t>(stream->position);
    else if (whence == SEEK_END) base = static_cast<off_t>(stream->bytes.size());
    else if (whence != SEEK_SET) return -1;
    off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(stream->bytes.size())) return -1;
    stream->position = static_cast<size_t>(target);
    return target;
}

// An info frame that claims more frames than the bytes could hold lies: trusting it would send
// mpg123's gapless and resampling arithmetic through billions of frames. A plain handle (no
// gapless cut, the file's own format) reads the claim cheaply. Returns the claimed length in
// seconds when it is such a lie, 0 otherwise.
double ImpossibleClaimSeconds(MemoryStream& stream)
{
    mpg123_handle* probe = mpg123_new(nullptr, nullptr);
    if (!probe) return 0.0;
    off_t claimedFrames = 0;
    double seconds = 0.0;
    mpg123_param(probe, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_param(probe, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    if (mpg123_replace_reader_handle(probe, ReadBytes, SeekBytes, nullptr) == MPG123_OK &&
        mpg123_open_handle(probe, &stream) == MPG123_OK) {
        claimedFrames = mpg123_framelength(probe);
        long rate = 0;
        int channels = 0, encoding = 0;
        const off_t samples = mpg123_length(probe);
        if (mpg123_getformat(probe, &rate, &channels, &encoding) == MPG123_OK && rate > 0 && samples > 0)
            seconds = double(samples) / double(rate);
        mpg123_close(probe);
    }
    mpg123_delete(probe);
    stream.position = 0;
    if (claimedFrames <= static_cast<off_t>(stream.bytes.size() / minFrameBytes) + 1) return 0.0;
    return seconds > 0.0 ? seconds : 1.0e9;
}

void SetProblem(std::string* problem, const char* text)
{
    if (problem) *problem = text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::shared_ptr<DecodedMusic> DecodedMusic::Decode(std::vector<unsigned char> bytes, int mixRate, std::string* problem)
{
    if (bytes.empty()) SetProblem(problem, "empty");
    if (bytes.empty() || mixRate <= 0) return nullptr;

    std::shared_ptr<DecodedMusic> music(new DecodedMusic());
    music->source = std::make_unique<Source>();
    Source& source = *music->source;
    source.stream.bytes = std::move(bytes);

    music->claimedSeconds = ImpossibleClaimSeconds(source.stream);
    if (!OpenDecoder(source, mixRate, music->claimedSeconds > 0.0, problem)) return nullptr;

    // The encoder's tag, when there is one, tells the length the file was written with; a scan
    // of the frames that are really there finds a file that was cut off. Such a file plays the
    // frames it has, read afresh without the tag.
    long encoderDelay = -1;
    double unused = 0.0;
    mpg123_getstate(source.decoder, MPG123_ENC_DELAY, &encoderDelay, &unused);
    const off_t announced = mpg123_length(source.decoder);
    if (mpg123_scan(source.decoder) != MPG123_OK) {
        SetProblem(problem, "no MPEG audio in it");
        return nullptr;
    }
    off_t present = mpg123_length(source.decoder);
    if (music->claimedSeconds == 0.0 && encoderDelay >= 0 && announced > 0 && present > 0 && present < announced) {
        music->claimedSeconds = double(announced) / mixRate;
        if (!OpenDecoder(source, mixRate, true, problem) || mpg123_scan(source.decoder) != MPG123_OK) {
            SetProblem(problem, "no MPEG audio in it");
            return nullptr;
        }
        present = mpg123_length(source.decoder);
    }
    if (present <= 0) {
        SetProblem(problem, "no MPEG audio in it");
        return nullptr;
    }
    music->scannedSeconds = double(present) / mixRate;

    // The scanned length is exact at the file's own rate and close after resampling; the margin
    // covers the resampler's rounding.
    music->capacity = static_cast<size_t>(present) + static_cast<size_t>(present) / 100 + 4096;
    music->frames.reset(new float[music->capacity * 2]);

    size_t head = static_cast<size_t>(headSeconds * mixRate);
    bool more = music->DecodeUntil(head);
    if (music->Decoded() == 0) {
        SetProblem(problem, "no MPEG audio in it");
        return nullptr;
    }
    if (more) music->worker = StartWorker([m = music.get()] { m->DecodeRest(); });
    else music->Finish();
    return music;
}

bool DecodedMusic::OpenDecoder(Source& source, int mixRate, bool ignoreInfoFrame, std::string* problem)
{
    if (source.decoder) {
        mpg123_close(source.decoder);
        mpg123_delete(source.decoder);
        source.decoder = nullptr;
    }
    source.stream.position = 0;
    int error = MPG123_OK;
    source.decoder = mpg123_new(nullptr, &error);
    mpg123_handle* decoder = source.decoder;
    if (!decoder) {
        SetProblem(problem, mpg123_plain_strerror(error));
        return false;
    }
    long flags = MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_STEREO;
    if (ignoreInfoFrame) flags |= MPG123_IGNORE_INFOFRAME;
    mpg123_param(decoder, MPG123_ADD_FLAGS, flags, 0.0);
    // One output format only: mpg123 resamples a file of another rate and doubles mono.
    mpg123_format_none(decoder);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    const bool ok = mpg123_format(decoder, mixRate, MPG123_STEREO, MPG123_ENC_FLOAT_32) == MPG123_OK &&
                    mpg123_replace_reader_handle(decoder, ReadBytes, SeekBytes, nullptr) == MPG123_OK &&
                    mpg123_open_handle(decoder, &source.stream) == MPG123_OK &&
                    mpg123_getformat(decoder, &rate, &channels, &encoding) == MPG123_OK;
    if (!ok) {
        SetProblem(problem, "no MPEG audio in it");
        return false;
    }
    if (rate != mixRate || channels != 2 || encoding != MPG123_ENC_FLOAT_32) {
        SetProblem(problem, "its audio cannot be converted to the mix rate");
        return false;
    }
    return true;
}

DecodedMusic::~DecodedMusic()
{
    cancelled.store(true, std::memory_order_relaxed);
    if (worker.joinable()) worker.join();
}

bool DecodedMusic::DecodeUntil(size_t until)
{
    mpg123_handle* decoder = source->decoder;
    until = std::min(until, capacity);
    while (decoded.load(std::memory_order_relaxed) < until) {
        if (cancelled.load(std::memory_order_relaxed)) return false;
        size_t have = decoded.load(std::memory_order_relaxed);
        size_t roomBytes = (capacity - have) * 2 * sizeof(float);
        size_t done = 0;
        int result = mpg123_read(decoder, reinterpret_cast<unsigned char*>(frames.get() + have * 2),
                                 std::min(roomBytes, readChunkBytes), &done);
        size_t got = done / (2 * sizeof(float));
        if (got > 0) {
            std::lock_guard<std::mutex> lock(progressMutex);
            decoded.store(have + got, std::memory_order_release);
            progress.notify_all();
        }
        if (result == MPG123_NEW_FORMAT) continue;
        // The end, or damage that mpg123 cannot step over: what was decoded is the piece.
        if (result != MPG123_OK) return false;
        if (got == 0 && done == 0) return false;
    }
    return decoded.load(std::memory_order_relaxed) < capacity;
}

void DecodedMusic::DecodeRest()
{
    DecodeUntil(capacity);
    Finish();
}

void DecodedMusic::Finish()
{
    // The decoder and the bytes are no longer needed; the frames stay.
    source.reset();
    std::lock_guard<std::mutex> lock(progressMutex);
    complete.store(true, std::memory_order_release);
    progress.notify_all();
}

size_t DecodedMusic::WaitFor(size_t count) const
{
    std::unique_lock<std::mutex> lock(progressMutex);
    progress.wait(lock, [&] { return Complete() || Decoded() >= count; });
    return Decoded();
}

size_t DecodedMusic::WaitComplete() const
{
    std::unique_lock<std::mutex> lock(progressMutex);
    progress.wait(lock, [&] { return Complete(); });
    return Decoded();
}
