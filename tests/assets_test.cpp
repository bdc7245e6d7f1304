// The committed data files: every picture decodes at its generated size as a baseline JPEG
// under 300 KB; each overlay mask is white where its picture is black and dark where it is
// not; the launcher's pictures keep their sizes and the exact transparent blue; the music
// decodes gaplessly to the song's length, never clips and keeps the spectrum bars busy.
#include "../tools/assets/PictureTable.h"
#include "../tools/assets/Song.h"
#include "PngFile.h"
#include "TestFolders.h"

#include <gtest/gtest.h>
#include <kissfft/kiss_fftr.h>
#include <mpg123.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string root = SourceFolder();

std::string PicturePath(int file) {
    char name[32];
    std::snprintf(name, sizeof name, "/data/%02d.jpg", file);
    return root + name;
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    float Max(size_t i) const { return std::max({rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]}) / 255.0f; }
    float Grey(size_t i) const { return (rgb[i * 3] + rgb[i * 3 + 1] + rgb[i * 3 + 2]) / (3 * 255.0f); }
};

// Decodes with libjpeg-turbo; an empty picture when the file is missing or not a JPEG.
Picture DecodeJpeg(const std::vector<unsigned char>& data) {
    Picture picture;
    tjhandle handle = tjInitDecompress();
    int subsampling = 0, colourspace = 0;
    if (!data.empty() && tjDecompressHeader3(handle, data.data(), data.size(), &picture.width, &picture.height,
                                             &subsampling, &colourspace) == 0) {
        picture.rgb.resize(size_t(picture.width) * picture.height * 3);
        if (tjDecompress2(handle, data.data(), data.size(), picture.rgb.data(), picture.width, 0, picture.height, TJPF_RGB, 0))
            picture = Picture();
    }
    tjDestroy(handle);
    return picture;
}

// The start-of-frame marker says how the picture was coded: C0 is baseline, C2 progressive.
int FrameMarker(const std::vector<unsigned char>& data) {
    for (size_t i = 2; i + 3 < data.size();) {
        if (data[i] != 0xFF) return -1;
        int marker = data[i + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
        i += 2 + (data[i + 2] << 8 | data[i + 3]);
    }
    return -1;
}

TEST(Pictures, EveryFileDecodesAtItsSizeAsBaselineUnder300KB) {
    bool has300x200 = false, has640x480 = false, has1024x768 = false;
    for (const PictureEntry& entry : pictureTable) {
        SCOPED_TRACE(PicturePath(entry.file));
        std::vector<unsigned char> data = ReadFile(PicturePath(entry.file));
        ASSERT_FALSE(data.empty());
        EXPECT_LT(data.size(), 300u * 1024);
        EXPECT_EQ(FrameMarker(data), 0xC0);
        Picture picture = DecodeJpeg(data);
        EXPECT_EQ(picture.width, entry.width);
        EXPECT_EQ(picture.height, entry.height);
        has300x200 |= entry.width == 300 && entry.height == 200;
        has640x480 |= entry.width == 640 && entry.height == 480;
        has1024x768 |= entry.width == 1024 && entry.height == 768;
    }
    // The sizes that exercise the texture side rule's rounding.
    EXPECT_TRUE(has300x200 && has640x480 && has1024x768);
}

TEST(Pictures, OverlaySlotsLoadAMaskAndItsOwnPicture) {
    auto entryOf = [](int file) -> const PictureEntry* {
        for (const PictureEntry& e : pictureTable)
            if (e.file == file) return &e;
        return nullptr;
    };
    for (OverlaySlots slots : overlaySlots) {
        SCOPED_TRACE("mask slot " + std::to_string(slots.maskSlot));
        const PictureEntry* mask = entryOf(FileOfSlot(slots.maskSlot));
        const PictureEntry* picture = entryOf(FileOfSlot(slots.pictureSlot));
        ASSERT_TRUE(mask && picture);
        EXPECT_EQ(mask->role, PictureRole::OverlayMask);
        EXPECT_EQ(picture->role, PictureRole::OverlayPicture);
        EXPECT_EQ(mask->partner, picture->file);
        EXPECT_EQ(picture->partner, mask->file);
    }
    // A few slots whose files are easy to get wrong: the duplicates and the shift after slot 17.
    EXPECT_EQ(FileOfSlot(15), 6);
    EXPECT_EQ(FileOfSlot(16), 15);
    EXPECT_EQ(FileOfSlot(17), 15);
    EXPECT_EQ(FileOfSlot(18), 16);
    EXPECT_EQ(FileOfSlot(29), 27);
    EXPECT_EQ(FileOfSlot(32), 4);
}

// Screen times mask plus picture shows a clean cut-out only if the mask is white wherever the
// picture is black, dark wherever the picture carries the image, and the two never add up to
// more light than the cut-out has (which would glow over the screen).
TEST(Pictures, OverlayMasksAreWhiteWhereTheirPicturesAreBlack) {
    for (const PictureEntry& entry : pictureTable) {
        if (entry.role != PictureRole::OverlayPicture) continue;
        SCOPED_TRACE(PicturePath(entry.file));
        Picture picture = DecodeJpeg(ReadFile(PicturePath(entry.file)));
        Picture mask = DecodeJpeg(ReadFile(PicturePath(entry.partner)));
        ASSERT_EQ(picture.width, mask.width);
        ASSERT_EQ(picture.height, mask.height);
        size_t count = size_t(picture.width) * picture.height, black = 0, blackWithWhiteMask = 0, content = 0,
               contentWithDarkMask = 0, overLit = 0;
        for (size_t i = 0; i < count; ++i) {
            float p = picture.Max(i), m = mask.Grey(i);
            if (p < 0.03f) {
                ++black;
                blackWithWhiteMask += m > 0.8f;
            }
            if (p > 0.25f) {
                ++content;
                contentWithDarkMask += m < 0.75f;
            }
            overLit += p + m > 1.12f;
        }
        EXPECT_GT(black, count / 10) << "the picture should be black around its cut-out";
        EXPECT_GT(content, count / 20) << "the cut-out should be more than a speck";
        EXPECT_GE(blackWithWhiteMask, black * 99 / 100);
        EXPECT_GE(contentWithDarkMask, content * 99 / 100);
        EXPECT_LE(overLit, count / 200);
    }
}

TEST(Launcher, PicturesKeepTheirSizesAndTheExactTransparentBlue) {
    struct Case {
        const char* file;
        int width, height;
        bool blueSurround;
    };
    const Case cases[] = {{"background.png", 354, 181, true}, {"go.png", 47, 38, false}, {"email.png", 112, 17, false},
                          {"icon48.png", 48, 48, false},      {"icon32.png", 32, 32, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(ReadPng(root + "/data/launcher/" + c.file, width, height, rgba));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        auto isBlue = [&](int x, int y) {
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            return p[0] == 0 && p[1] == 0 && p[2] == 255;
        };
        int blue = 0, borderNotBlue = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                blue += isBlue(x, y);
                bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                borderNotBlue += border && !isBlue(x, y);
            }
        if (c.blueSurround) {
            EXPECT_EQ(borderNotBlue, 0);
            EXPECT_FALSE(isBlue(width / 2, height / 2));
            EXPECT_LT(blue, width * height / 5) << "the card should fill most of the picture";
            // The folded corner lets the blue through at the top left, inside the border.
            EXPECT_TRUE(isBlue(12, 12));
        } else {
            // Pure blue in these would turn into holes where the launcher is transparent.
            EXPECT_EQ(blue, 0);
        }
    }
}

struct Music {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

Music DecodeMusic(const std::string& path) {
    Music music;
    mpg123_init();
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO | MPG123_MONO, MPG123_ENC_FLOAT_32);
    int encoding = 0;
    if (mpg123_open(handle, path.c_str()) == MPG123_OK && mpg123_getformat(handle, &music.rate, &music.channels, &encoding) == MPG123_OK) {
        std::vector<unsigned char> buffer(65536);
        size_t done = 0;
        int result;
        do {
            result = mpg123_read(handle, buffer.data(), buffer.size(), &done);
            const float* f = reinterpret_cast<const float*>(buffer.data());
            music.samples.insert(music.samples.end(), f, f + done / sizeof(float));
        } while (result == MPG123_OK);
        if (result != MPG123_DONE) music.samples.clear();
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return music;
}

class MusicFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { music = new Music(DecodeMusic(root + "/data/zxtune.mp3")); }
    static void TearDownTestSuite() { delete music; }
    static Music* music;
};
Music* MusicFile::music = nullptr;

TEST_F(MusicFile, DecodesGaplesslyToTheSongWithoutClipping) {
    ASSERT_FALSE(music->samples.empty());
    EXPECT_EQ(music->rate, 44100);
    ASSERT_EQ(music->channels, 2);
    long frames = long(music->samples.size() / 2);
    // Exactly the rendered song: no encoder delay or padding, so the loop has no gap.
    EXPECT_EQ(frames, songSamples);
    double seconds = double(frames) / music->rate;
    EXPECT_GE(seconds, 140.0);
    EXPECT_LE(seconds, 180.0);
    float peak = 0;
    double sumSquares = 0;
    for (float s : music->samples) {
        peak = std::max(peak, std::fabs(s));
        sumSquares += double(s) * s;
    }
    EXPECT_LT(peak, 0.999f) << "clips";
    EXPECT_GT(peak, 0.7f) << "mixed far too quietly";
    EXPECT_GT(std::sqrt(sumSquares / music->samples.size()), 0.1) << "too quiet on average";
}

// The bar graph reads bands 0 to 38 of a 1024-point spectrum (43 Hz each, up to about 1.7 kHz),
// scaled so that a full-scale sine reads 1.0. Most moments of the music must light several.
TEST_F(MusicFile, SpectrumKeepsTheBarsBusy) {
    ASSERT_EQ(music->channels, 2);
    const int size = 1024, step = 441;  // 10 ms
    std::vector<float> window(size), in(size);
    float windowSum = 0;
    for (int i = 0; i < size; ++i) windowSum += window[i] = 0.5f - 0.5f * std::cos(2 * 3.14159265f * i / (size - 1));
    kiss_fftr_cfg fft = kiss_fftr_alloc(size, 0, nullptr, nullptr);
    std::vector<kiss_fft_cpx> out(size / 2 + 1);
    long frames = long(music->samples.size() / 2), analysed = 0, busy = 0;
    for (long start = 0; start + size <= frames; start += step) {
        for (int i = 0; i < size; ++i)
            in[i] = 0.5f * (music->samples[(start + i) * 2] + music->samples[(start + i) * 2 + 1]) * window[i];
        kiss_fftr(fft, in.data(), out.data());
        int lit = 0;
        for (int band = 0; band <= 38; ++band)
            lit += std::hypot(out[band].r, out[band].i) * 2 / windowSum > 0.05f;
        ++analysed;
        busy += lit >= 3;
    }
    kiss_fftr_free(fft);
    ASSERT_GT(analysed, 10000);
    EXPECT_GE(busy, analysed * 9 / 10) << busy << " of " << analysed << " frames light three bands or more";
}

}  // namespace
