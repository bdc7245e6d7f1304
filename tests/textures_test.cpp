// Texture loading: the side rule, the resampler, the JPEG decoder on pictures made here at run
// time (with TurboJPEG, or written byte by byte where a picture is too big to encode), and the
// whole 32-slot load in a headless GL context with bad input in one slot.
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PictureDecoder.h"
#include "Textures.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Making pictures

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& pixels, int width, int height, int pixelFormat,
                                int subsampling, int quality = 95, int flags = 0)
{
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(tj, pixels.data(), width, 0, height, pixelFormat, &out, &size, subsampling, quality,
                         flags | TJFLAG_ACCURATEDCT);
    std::vector<uint8_t> jpeg;
    if (rc == 0) jpeg.assign(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    EXPECT_EQ(rc, 0) << "encoding the fixture";
    return jpeg;
}

// A flat RGB picture of one colour.
std::vector<uint8_t> FlatRgb(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> p(size_t(width) * height * 3);
    for (size_t i = 0; i < p.size(); i += 3) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
    }
    return p;
}

std::vector<uint8_t> FlatJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    return EncodeJpeg(FlatRgb(width, height, r, g, b), width, height, TJPF_RGB, TJSAMP_444);
}

// A flat mid-grey one-component JPEG of any size (up to the format's 65535), written directly:
// every 8x8 block is "DC unchanged, end of block", one bit each with one-code tables, so even a
// 20000 x 20000 picture is a file of about 1.5 MB. Progressive gives the first (DC) scan only.
std::vector<uint8_t> HugeGreyJpeg(int width, int height, bool progressive)
{
    std::vector<uint8_t> j = {0xFF, 0xD8};
    auto put16 = [&](int v) {
        j.push_back(uint8_t(v >> 8));
        j.push_back(uint8_t(v));
    };
    // Quantisation table 0: all ones.
    j.insert(j.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    j.insert(j.end(), 64, 1);
    // Frame: 8-bit, one component, no subsampling, table 0.
    j.insert(j.end(), {0xFF, uint8_t(progressive ? 0xC2 : 0xC0), 0x00, 0x0B, 0x08});
    put16(height);
    put16(width);
    j.insert(j.end(), {0x01, 0x01, 0x11, 0x00});
    // One-code Huffman tables: DC category 0, AC end of block; each code is the single bit 0.
    for (uint8_t tableClass : {uint8_t(0x00), uint8_t(0x10)}) {
        j.insert(j.end(), {0xFF, 0xC4, 0x00, 0x14, tableClass, 0x01});
        j.insert(j.end(), 15, 0);
        j.push_back(0x00);
    }
    // Scan: the one component; baseline covers coefficients 0..63, progressive the DC only.
    j.insert(j.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, uint8_t(progressive ? 0x00 : 0x3F), 0x00});
    const uint64_t blocks = uint64_t((width + 7) / 8) * uint64_t((height + 7) / 8);
    const uint64_t bits = blocks * (progressive ? 1 : 2);
    j.insert(j.end(), size_t((bits + 7) / 8), 0x00);
    if (bits % 8) j.back() = uint8_t(0xFF >> (bits % 8));  // pad with one-bits
    j.insert(j.end(), {0xFF, 0xD9});
    return j;
}

// A fresh folder, removed with everything in it when the test is done.
struct TempDir {
    std::string path;
    TempDir()
    {
        char pattern[] = "/tmp/tarnis-textures-XXXXXX";
        const char* dir = mkdtemp(pattern);
        EXPECT_NE(dir, nullptr);
        path = dir ? dir : "";
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    operator std::string() const { return path; }
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(f.good()) << path;
}

// Decodes a file at the texture size through the decoder's public path.
bool Render(const std::string& path, int texW, int texH, std::vector<uint8_t>& rgba, int* width = nullptr,
            int* height = nullptr)
{
    Picture* picture = LoadPicture(path.c_str());
    if (!picture) return false;
    int w = 0, h = 0;
    GetPictureSize(picture, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
    rgba.assign(size_t(texW) * texH * 4, 0);
    bool ok = RenderPicture(picture, rgba.data(), texW, texH);
    FreePicture(picture);
    return ok;
}

long PeakResidentMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The side rule

TEST(TextureSide, NearestPowerOfTwoOnALogScaleCappedAtTheMaximum)
{
    struct Case {
        int side, maxSize, expected;
    };
    const Case cases[] = {
        {300, 8192, 256},   {362, 8192, 256},  {363, 8192, 512},   {640, 8192, 512},   {725, 8192, 1024},
        {768, 8192, 1024},  {200, 8192, 256},  {480, 8192, 512},   {1, 8192, 1},       {2, 8192, 2},
        {3, 8192, 4},       {256, 256, 256},   {9000, 2048, 2048}, {20000, 4096, 4096}, {65535, 16384, 16384},
        // A maximum that is not a power of two is never exceeded.
        {5000, 3000, 2048},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextureSide(c.side, c.maxSize), c.expected) << "side " << c.side << ", maximum " << c.maxSize;
    }
}

// ---------------------------------------------------------------------------------------------
// The resampler

TEST(ResamplePicture, EqualSizeKeepsBytesFlipsRowsAndMakesAlphaOpaque)
{
    // 2 x 2: top row red, green; bottom row blue, (10, 20, 30).
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    std::vector<uint8_t> rgba(16, 0);
    ResamplePicture(rgb.data(), 2, 2, rgba.data(), 2, 2);
    const std::vector<uint8_t> expected = {0, 0, 255, 255, 10, 20, 30, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(rgba, expected);
}

TEST(ResamplePicture, ShrinkingAveragesAreasAndGrowingInterpolates)
{
    struct Case {
        const char* what;
        int srcW, srcH, texW, texH;
        std::vector<uint8_t> grey;      // source, one value per pixel, top row first
        std::vector<uint8_t> expected;  // texture, one value per pixel, bottom row first
    };
    const Case cases[] = {
        // Alternate black and white columns halve to grey, not to one of the two.
        {"halve stripes", 4, 1, 2, 1, {0, 255, 0, 255}, {128, 128}},
        // 3 -> 2: each output covers one and a half source pixels.
        {"3 to 2", 3, 1, 2, 1, {0, 90, 180}, {30, 150}},
        // A big shrink sees every source pixel: one bright pixel in 8 still shows.
        {"8 to 1", 8, 1, 1, 1, {0, 0, 0, 0, 0, 0, 0, 240}, {30}},
        // 2 -> 4 along each axis: pixel centres interpolated, the ends held.
        {"double", 2, 1, 4, 1, {0, 200}, {0, 50, 150, 200}},
        // Vertical growth, with the row order: top 0, bottom 200.
        {"double down", 1, 2, 1, 4, {0, 200}, {200, 150, 50, 0}},
        // Mixed: shrink across, grow down.
        {"mixed", 4, 1, 2, 2, {0, 100, 200, 100}, {50, 150, 50, 150}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgb;
        for (uint8_t v : c.grey) rgb.insert(rgb.end(), {v, v, v});
        std::vector<uint8_t> rgba(size_t(c.texW) * c.texH * 4, 7);
        ResamplePicture(rgb.data(), c.srcW, c.srcH, rgba.data(), c.texW, c.texH);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_NEAR(rgba[i * 4 + ch], c.expected[i], 1) << c.what << ", pixel " << i << ", channel " << ch;
            }
            EXPECT_EQ(rgba[i * 4 + 3], 255) << c.what << ", pixel " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The decoder

TEST(PictureDecoder, ReadsTheKindsOfJpegThatExist)
{
    const TempDir temp;
    const std::string dir = temp;
    struct Case {
        const char* what;
        std::vector<uint8_t> jpeg;
        int width, height;
        uint8_t r, g, b;
    };
    // CMYK as stored in the file (inverted, 255 = no ink): no cyan, full magenta, half yellow,
    // no black gives red 255, green 0, blue 128.
    std::vector<uint8_t> cmyk;
    for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {255, 0, 127, 255});
    std::vector<uint8_t> grey(24 * 8, 77);
    const Case cases[] = {
        {"baseline 4:2:0", EncodeJpeg(FlatRgb(40, 24, 200, 40, 90), 40, 24, TJPF_RGB, TJSAMP_420), 40, 24, 200, 40, 90},
        {"grayscale", EncodeJpeg(grey, 24, 8, TJPF_GRAY, TJSAMP_GRAY), 24, 8, 77, 77, 77},
        {"progressive", EncodeJpeg(FlatRgb(33, 17, 20, 220, 120), 33, 17, TJPF_RGB, TJSAMP_444, 95, TJFLAG_PROGRESSIVE),
         33, 17, 20, 220, 120},
        {"CMYK", EncodeJpeg(cmyk, 16, 16, TJPF_CMYK, TJSAMP_444), 16, 16, 255, 0, 128},
        {"one pixel", FlatJpeg(1, 1, 10, 100, 250), 1, 1, 10, 100, 250},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/picture.jpg";
        WriteFile(path, c.jpeg);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(Render(path, 4, 2, rgba, &w, &h)) << c.what;
        EXPECT_EQ(w, c.width) << c.what;
        EXPECT_EQ(h, c.height) << c.what;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            EXPECT_NEAR(rgba[i], c.r, 3) << c.what;
            EXPECT_NEAR(rgba[i + 1], c.g, 3) << c.what;
            EXPECT_NEAR(rgba[i + 2], c.b, 3) << c.what;
            EXPECT_EQ(rgba[i + 3], 255) << c.what;
        }
    }
}

TEST(PictureDecoder, HugePicturesDecodeScaledDownOrAreRefusedWithinBoundedMemory)
{
    const TempDir temp;
    const std::string dir = temp;
    const std::string baseline = dir + "/huge.jpg";
    const std::string progressive = dir + "/huge-progressive.jpg";
    WriteFile(baseline, HugeGreyJpeg(20000, 20000, false));
    WriteFile(progressive, HugeGreyJpeg(20000, 20000, true));

    // Decoded at full size this would be 1.2 GB of pixels; scaled by the decoder it is 2500².
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    Picture* picture = LoadPicture(baseline.c_str());
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(DecodePicture(picture, 2048, 2048, rgb, &w, &h));
    FreePicture(picture);
    EXPECT_EQ(w, 2500);
    EXPECT_EQ(h, 2500);
    EXPECT_NEAR(rgb[rgb.size() / 2], 128, 1);

    // A progressive one needs every coefficient in memory whatever the output size: refused.
    picture = LoadPicture(progressive.c_str());
    ASSERT_NE(picture, nullptr);
    GetPictureSize(picture, &w, &h);
    EXPECT_EQ(w, 20000);
    EXPECT_FALSE(DecodePicture(picture, 2048, 2048, rgb, &w, &h));
    FreePicture(picture);

    EXPECT_LT(PeakResidentMiB(), 700);
}

TEST(PictureDecoder, RefusesWhatIsNotALocalJpegFile)
{
    const TempDir temp;
    const std::string dir = temp;
    const std::vector<uint8_t> good = FlatJpeg(16, 16, 1, 2, 3);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() * 2 / 3));
    mkdir((dir + "/folder.jpg").c_str(), 0755);
    WriteFile(dir + "/empty.jpg", {});
    WriteFile(dir + "/truncated.jpg", truncated);
    WriteFile(dir + "/text.jpg", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'});
    WriteFile(dir + "/good.jpg", good);

    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing", dir + "/missing.jpg"},
        {"empty", dir + "/empty.jpg"},
        {"directory", dir + "/folder.jpg"},
        {"text", dir + "/text.jpg"},
        {"truncated", dir + "/truncated.jpg"},
        // A URL is not fetched, even when a local path of that spelling would exist.
        {"url", "http://" + dir + "/good.jpg"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        EXPECT_FALSE(Render(c.path, 16, 16, rgba)) << c.what;
    }
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(Render(dir + "/good.jpg", 16, 16, rgba));
}
