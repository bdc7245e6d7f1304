// MakeSeeds — writes the fuzzers' seed corpus: small pictures of each kind the decoder takes
// (baseline at every subsampling, grey, progressive, CMYK) and short pieces of music (stereo
// and mono, several rates, constant and variable bit rate, with the encoder's info frame), each
// with the fuzzer's leading choice byte. The show's own generated pictures join them when given.
// Usage: tarnis-fuzz-seeds PICTURE_DIR MUSIC_DIR [JPEG...]
#include <lame/lame.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Puts the choice byte first and the payload after it; the result is false when the file could not
// be opened or either write failed, as both leave the stream not good.
bool Write(const std::string& path, uint8_t choice, const unsigned char* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.put(char(choice));
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    return out.good();
}

bool Jpeg(const std::string& path, uint8_t choice, int width, int height, int pixelFormat, int subsampling, int flags)
{
    // tjPixelSize gives the bytes per pixel for the format, so grey takes one channel per pixel
    // and CMYK four.
    const int channels = tjPixelSize[pixelFormat];
    std::vector<unsigned char> pixels(size_t(width) * height * channels);
    // A fixed repeating pattern rather than a flat colour, so every block has content to encode
    // and the same seeds come out on every run.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (unsigned char)(i * 37 % 253);
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Pitch 0 lets the library take the rows as width times channels; quality is 80. ok holds only
    // if the handle was made and compression returned 0.
    bool ok = tj && tjCompress2(tj, pixels.data(), width, 0, height, pixelFormat, &jpeg, &size, subsampling, 80,
                                flags) == 0;
    ok = ok && Write(path, choice, jpeg, size);
    tjFree(jpeg);
    if (tj) tjDestroy(tj);
    return ok;
}

bool Mp3(const std::string& path, uint8_t choice, int rate, int channels, bool vbr, double seconds)
{
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame, vbr ? vbr_default : vbr_off);
    if (!vbr) lame_set_brate(lame, 64);
    // The info frame is asked for here; its space is the first frame of the output, filled in
    // after the flush.
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    // Samples per channel, e.g. 0.3 s at 44100 Hz gives 13230; the right buffer is filled even for
    // mono.
    const int frames = int(seconds * rate);
    std::vector<float> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) {
        left[i] = float(0.4 * std::sin(2 * M_PI * 440.0 * i / rate));
        right[i] = float(0.3 * std::sin(2 * M_PI * 660.0 * i / rate));
    }
    // Room for the encoder's worst case: 13230 samples give 16537 + 7200 = 23737 bytes.
    std::vector<unsigned char> mp3(size_t(1.25 * frames) + 7200);
    int n = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), frames, mp3.data(), int(mp3.size()));
    // The flush runs only after a successful encode and writes into the space left after those n
    // bytes.
    int m = n >= 0 ? lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n) : -1;
    bool ok = n >= 0 && m >= 0;
    if (ok) {
        mp3.resize(size_t(n + m));
        // The first frame was kept for the info frame; fill it in now the length is known.
        std::vector<unsigned char> tag(8192);
        size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
        // The tag overwrites the start of the stream only when the library produced one and it
        // fits.
        if (tagSize > 0 && tagSize <= mp3.size()) std::copy(tag.begin(), tag.begin() + long(tagSize), mp3.begin());
        ok = Write(path, choice, mp3.data(), mp3.size());
    }
    lame_close(lame);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PICTURE_DIR MUSIC_DIR [JPEG...]\n", argv[0]);
        return 2;
    }
    const std::string pictures = argv[1], music = argv[2];
    // The && chain stops at the first failed seed; each picture carries its own leading choice
    // byte.
    bool ok = Jpeg(pictures + "/444.jpg", 0x1B, 24, 16, TJPF_RGB, TJSAMP_444, 0) &&
              Jpeg(pictures + "/420.jpg", 0x12, 33, 17, TJPF_RGB, TJSAMP_420, 0) &&
              Jpeg(pictures + "/422.jpg", 0x5A, 40, 8, TJPF_BGR, TJSAMP_422, 0) &&
              Jpeg(pictures + "/grey.jpg", 0x09, 16, 16, TJPF_GRAY, TJSAMP_GRAY, 0) &&
              Jpeg(pictures + "/progressive.jpg", 0x24, 20, 30, TJPF_RGB, TJSAMP_420, TJFLAG_PROGRESSIVE) &&
              Jpeg(pictures + "/cmyk.jpg", 0x00, 8, 8, TJPF_CMYK, TJSAMP_444, 0) &&
              Mp3(music + "/stereo44.mp3", 0, 44100, 2, false, 0.3) &&
              Mp3(music + "/mono22.mp3", 0, 22050, 1, false, 0.3) &&
              Mp3(music + "/vbr32.mp3", 1, 32000, 2, true, 0.3) &&
              Mp3(music + "/mono8.mp3", 2, 8000, 1, false, 0.5);
    for (int i = 3; i < argc && ok; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::string name(argv[i]);
        // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole argument is
        // kept as the name.
        name = name.substr(name.find_last_of('/') + 1);
        // An unreadable or empty file counts as a failure and ends the loop.
        ok = !bytes.empty() && Write(pictures + "/show-" + name, 0x2D, bytes.data(), bytes.size());
    }
    if (!ok) std::fprintf(stderr, "tarnis-fuzz-seeds: could not write the seeds\n");
    return ok ? 0 : 1;
}
