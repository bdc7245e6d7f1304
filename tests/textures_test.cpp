// Texture loading: the side rule, the resampler, the JPEG decoder on pictures made here at run
// time (with TurboJPEG, or written byte by byte where a picture is too big to encode), and the
// whole 32-slot load in a headless GL context with bad input in one slot.
#include <gtest/gtest.h>

#include <turbojpeg.h>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "Backend.h"
#include "DemoState.h"
#ifndef _WIN32
#include "FifoReleaser.h"  // FIFOs are POSIX's: the cases with one are left out on Windows
#endif
#include "Forms.h"
#include "OffscreenSurface.h"
#include "PictureDecoder.h"
#include "PngFile.h"
#include "FileSystem.h"
#include "WindowSystem.h"
#include "SystemWords.h"
#include "TestFolders.h"
#include "Textures.h"

using namespace platform;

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
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return long(counters.PeakWorkingSetSize >> 20);
#else
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
#endif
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
    const TemporaryFolder temp("tarnis-textures-");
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
    const TemporaryFolder temp("tarnis-textures-");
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
    const TemporaryFolder temp("tarnis-textures-");
    const std::string dir = temp;
    const std::vector<uint8_t> good = FlatJpeg(16, 16, 1, 2, 3);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() * 2 / 3));
    MakeFolder(dir + "/folder.jpg");
    WriteFile(dir + "/empty.jpg", {});
    WriteFile(dir + "/truncated.jpg", truncated);
    WriteFile(dir + "/text.jpg", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'});
    WriteFile(dir + "/good.jpg", good);

    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", dir + "/missing.jpg", NoSuchFileWords()},
        {"empty", dir + "/empty.jpg", "empty"},
        {"directory", dir + "/folder.jpg", "a directory, not a file"},
        {"text", dir + "/text.jpg", "not a JPEG picture (Not a JPEG file: starts with 0x68 0x65)"},
        {"truncated", dir + "/truncated.jpg", "cut short or damaged (Invalid JPEG file structure: missing SOS marker)"},
        // A URL is not fetched, even when a local path of that spelling would exist.
        {"url", "http://" + dir + "/good.jpg", "a URL (only local files are read)"},
    };
    for (const Case& c : cases) {
        std::string problem;
        Picture* picture = LoadPicture(c.path.c_str(), &problem);
        std::vector<uint8_t> rgba(16 * 16 * 4);
        if (picture) {
            EXPECT_FALSE(RenderPicture(picture, rgba.data(), 16, 16, &problem)) << c.what;
            FreePicture(picture);
        }
        EXPECT_EQ(problem, c.reason) << c.what;
    }
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(Render(dir + "/good.jpg", 16, 16, rgba));
}

// ---------------------------------------------------------------------------------------------
// Loading into GL

namespace {

int messageBoxes = 0;
std::string lastMessage;

// A headless surface and, per use, a fresh rendering context, so texture names start at 1 as
// they do in the show. Each context lives until the next one takes its place.
struct FreshContext {
    platform::HDC dc = nullptr;
    platform::HGLRC rc = nullptr;
    FreshContext()
    {
        static OffscreenSurface surface;
        if (!surface.form) {
            HeadlessOptions options;
            options.width = 32;
            options.height = 32;
            options.onMessageBox = [](const char* text, const char* caption) {
                ++messageBoxes;
                lastMessage = std::string(caption) + ": " + text;
            };
            EXPECT_TRUE(OpenOffscreenSurface(options, surface));
        }
        EXPECT_TRUE(RenewOffscreenContext(surface));
        dc = surface.dc;
        rc = surface.rc;
        messageBoxes = 0;
        lastMessage.clear();
    }
};

void SetStartDirectory(const std::string& dir)
{
    ASSERT_LT(dir.size(), size_t(startDirectorySize));
    std::memset(startDirectory, 0, sizeof startDirectory);
    std::memcpy(startDirectory, dir.data(), dir.size());
}

struct TextureImage {
    int width = 0, height = 0;
    GLint internalFormat = 0;
    std::vector<uint8_t> rgba;  // level 0, bottom row first
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

TextureImage ReadTexture(GLuint name)
{
    TextureImage t;
    if (!glIsTexture(name)) return t;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &t.internalFormat);
    t.rgba.resize(size_t(t.width) * t.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    return t;
}

// Each data file gets a colour of its own, so a texture tells which file it came from.
struct Rgb {
    uint8_t r, g, b;
};
Rgb FileColour(int file)
{
    return Rgb{uint8_t(file * 9), uint8_t(250 - file * 7), uint8_t((file * 37) % 200 + 40)};
}

void ExpectColour(const TextureImage& t, Rgb c, const std::string& what)
{
    ASSERT_GT(t.width, 0) << what << ": no texture";
    const uint8_t* p = t.At(t.width / 2, t.height / 2);
    EXPECT_NEAR(p[0], c.r, 4) << what;
    EXPECT_NEAR(p[1], c.g, 4) << what;
    EXPECT_NEAR(p[2], c.b, 4) << what;
    EXPECT_EQ(p[3], 255) << what;
}

// data/01.jpg ... data/27.jpg as small flat pictures in their colours.
void WriteDataFolder(const std::string& root)
{
    MakeFolder(root + "/data");
    for (int file = 1; file <= 27; ++file) {
        char name[32];
        std::snprintf(name, sizeof name, "/data/%02d.jpg", file);
        const Rgb c = FileColour(file);
        WriteFile(root + name, FlatJpeg(24, 16, c.r, c.g, c.b));
    }
}

// The file slot k (1..32) loads.
int FileOfSlot(int slot)
{
    return std::atoi(textureSlotFiles[slot - 1] + 5);
}

}  // namespace

TEST(LoadTextureFile, KeepsByteOrderRowOrderAndSizesInTheTexture)
{
    const TemporaryFolder temp("tarnis-textures-");
    const std::string dir = temp;
    SetStartDirectory(dir);
    // 48 x 16: top half red | green, bottom half blue | white.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 48; ++x) {
            const bool left = x < 24, top = y < 8;
            const Rgb c = top ? (left ? Rgb{255, 0, 0} : Rgb{0, 255, 0}) : (left ? Rgb{0, 0, 255} : Rgb{255, 255, 255});
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    }
    MakeFolder(dir + "/data");
    WriteFile(dir + "/data/quad.jpg", EncodeJpeg(rgb, 48, 16, TJPF_RGB, TJSAMP_444, 100));

    FreshContext context;
    GLuint name = 0;
    ASSERT_TRUE(LoadTextureFile("data\\quad.jpg", &name));
    EXPECT_EQ(name, 1u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 1);

    const TextureImage t = ReadTexture(name);
    ASSERT_EQ(t.width, 64);  // 48 is nearer 64 than 32 on a log scale
    ASSERT_EQ(t.height, 16);
    EXPECT_TRUE(t.internalFormat == GL_RGB || t.internalFormat == 3) << t.internalFormat;
    struct Probe {
        const char* what;
        int x, y;  // texture coordinates: row 0 is the picture's bottom
        Rgb expected;
    };
    const Probe probes[] = {
        {"bottom left", 8, 2, {0, 0, 255}},
        {"bottom right", 56, 2, {255, 255, 255}},
        {"top left", 8, 13, {255, 0, 0}},
        {"top right", 56, 13, {0, 255, 0}},
    };
    for (const Probe& p : probes) {
        const uint8_t* px = t.At(p.x, p.y);
        EXPECT_NEAR(px[0], p.expected.r, 6) << p.what;
        EXPECT_NEAR(px[1], p.expected.g, 6) << p.what;
        EXPECT_NEAR(px[2], p.expected.b, 6) << p.what;
        EXPECT_EQ(px[3], 255) << p.what;
    }

    GLint minFilter = 0, magFilter = 0, smallest = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    // The whole chain down to 1 x 1: 64 x 16 has levels 0 to 6.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &smallest);
    EXPECT_EQ(smallest, 1);
}

TEST(LoadTextureFile, PathsFailWithoutMakingATextureName)
{
    const TemporaryFolder temp("tarnis-textures-");
    const std::string dir = temp;
    WriteDataFolder(dir);
    // As long as the start directory can be; with the file name the path passes PATH_MAX.
    const std::string longDirectory = "/" + std::string(startDirectorySize - 2, 'd');
    struct Case {
        const char* what;
        std::string directory;
        std::string fileName;
        bool loads;
    };
    const Case cases[] = {
        {"old separator", dir, "data\\02.jpg", true},
        {"new separator", dir, "data/02.jpg", true},
        // Not fetched: our loader reads local files only.
        {"url", dir, "http://" + dir + "/data/02.jpg", false},
        {"url without the directory", "/nonexistent", "http://localhost/data/02.jpg", false},
        // Longer than the system takes: refused before any buffer is involved.
        {"path too long", longDirectory, "data\\02.jpg", false},
        {"no start directory", "", "data\\02.jpg", false},
    };
    for (const Case& c : cases) {
        SetStartDirectory(c.directory);
        FreshContext context;
        GLuint name = 12345;
        EXPECT_EQ(LoadTextureFile(c.fileName.c_str(), &name), c.loads) << c.what;
        if (c.loads) {
            EXPECT_EQ(name, 1u) << c.what;
            ExpectColour(ReadTexture(1), FileColour(2), c.what);
        } else {
            EXPECT_EQ(name, 12345u) << c.what << ": the slot is left unchanged";
            GLuint next = 0;
            glGenTextures(1, &next);
            EXPECT_EQ(next, 1u) << c.what << ": a name was used up";
        }
    }
}

TEST(LoadAllTextures, BadInputInOneSlotShowsOneMessageAndLoadingGoesOn)
{
    const TemporaryFolder temp("tarnis-textures-");
    const std::string dir = temp;
    WriteDataFolder(dir);
    SetStartDirectory(dir);
    const std::string slot5 = dir + "/data/05.jpg";

    std::vector<uint8_t> noise(64 * 64 * 3);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7919 % 251);
    const std::vector<uint8_t> noisy = EncodeJpeg(noise, 64, 64, TJPF_RGB, TJSAMP_420);
    std::vector<uint8_t> cmyk;
    for (int i = 0; i < 16 * 16; ++i) cmyk.insert(cmyk.end(), {255, 0, 127, 255});
    const std::vector<uint8_t> greyPixels(32 * 16, 90);

    struct Case {
        const char* what;
        std::function<void()> make;  // puts the case's data/05.jpg in place
        bool loads;
        int texW, texH;  // when it loads
        Rgb colour;      // when it loads
        std::string reason = {};  // when it fails: how standard error's reason begins
    };
    auto writes = [&](std::vector<uint8_t> bytes) { return [&, bytes] { WriteFile(slot5, bytes); }; };
#ifndef _WIN32
    std::unique_ptr<FifoReleaser> fifo;
#endif
    const Case cases[] = {
        {"missing file", [&] {}, false, 0, 0, {}, NoSuchFileWords()},
        {"empty file", writes({}), false, 0, 0, {}, "empty"},
        {"truncated JPEG", writes(std::vector<uint8_t>(noisy.begin(), noisy.begin() + long(noisy.size() / 2))), false,
         0, 0, {}, "cut short (Premature end of JPEG file)"},
        {"PNG named .jpg",
         [&] {
             std::vector<uint8_t> png(8 * 8 * 4, 200);
             ASSERT_TRUE(WritePng(slot5, 8, 8, png.data()));
         },
         false, 0, 0, {}, "not a JPEG picture (Not a JPEG file: starts with 0x89 0x50)"},
        {"text named .jpg", writes({'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'}), false, 0,
         0, {}, "not a JPEG picture (Not a JPEG file: starts with 0x6e 0x6f)"},
        {"directory named .jpg", [&] { MakeFolder(slot5); }, false, 0, 0, {}, "a directory, not a file"},
#ifndef _WIN32
        // Must not wait for a writer: the releaser frees a loader stuck in open after a second.
        {"FIFO named .jpg", [&] { fifo = std::make_unique<FifoReleaser>(slot5, 1.0); }, false, 0, 0, {},
         "a FIFO, not a regular file"},
#endif
        {"huge progressive JPEG", writes(HugeGreyJpeg(20000, 20000, true)), false, 0, 0, {},
         "too large: 20000 x 20000 pixels need more than 256 MiB to decode"},
        {"grayscale JPEG", writes(EncodeJpeg(greyPixels, 32, 16, TJPF_GRAY, TJSAMP_GRAY)), true, 32, 16, {90, 90, 90}},
        {"progressive JPEG",
         writes(EncodeJpeg(FlatRgb(24, 24, 30, 140, 230), 24, 24, TJPF_RGB, TJSAMP_420, 95, TJFLAG_PROGRESSIVE)), true,
         32, 32, {30, 140, 230}},
        {"CMYK JPEG", writes(EncodeJpeg(cmyk, 16, 16, TJPF_CMYK, TJSAMP_444)), true, 16, 16, {255, 0, 128}},
        {"1 by 1 picture", writes(FlatJpeg(1, 1, 200, 100, 50)), true, 1, 1, {200, 100, 50}},
        {"20000 by 20000 picture", writes(HugeGreyJpeg(20000, 20000, false)), true, 4096, 4096, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(slot5);
        c.make();
        std::memset(textureSlots, 0, sizeof textureSlots);
        FreshContext context;
        [[maybe_unused]] const auto start = std::chrono::steady_clock::now();  // for the FIFO
        testing::internal::CaptureStderr();
        LoadAllTextures();
        const std::string said = testing::internal::GetCapturedStderr();
#ifndef _WIN32
        if (fifo) {
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << c.what;
        }
        fifo.reset();
#endif

        EXPECT_EQ(messageBoxes, c.loads ? 0 : 1) << c.what;
        // One line: the program, the file and why; then the box, as a headless run writes it.
        EXPECT_EQ(said, c.loads ? "" : "tarnis: cannot load the picture " + slot5 + ": " + c.reason + "\n" + lastMessage + "\n")
            << c.what;
        if (!c.loads) {
            EXPECT_EQ(lastMessage, "Error: Failed to load data...") << c.what;
            EXPECT_EQ(textureSlots[4], 0u) << c.what;
        }
        // Every later slot loads; after a failure each sits one name lower.
        const int shift = c.loads ? 0 : 1;
        for (int slot = 6; slot <= 32; ++slot) {
            EXPECT_EQ(textureSlots[slot - 1], GLuint(slot - shift)) << c.what << ", slot " << slot;
            ExpectColour(ReadTexture(GLuint(slot - shift)), FileColour(FileOfSlot(slot)),
                         std::string(c.what) + ", slot " + std::to_string(slot));
        }
        EXPECT_EQ(glIsTexture(32), GLboolean(c.loads)) << c.what;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound, 32 - shift) << c.what;
        if (c.loads) {
            const TextureImage t = ReadTexture(5);
            EXPECT_EQ(t.width, c.texW) << c.what;
            EXPECT_EQ(t.height, c.texH) << c.what;
            ExpectColour(t, c.colour, c.what);
        }
    }
    EXPECT_LT(PeakResidentMiB(), 1024);
}

TEST(LoadAllTextures, AFileThatFillsSeveralSlotsIsNamedOnceAndEachSlotShowsItsBox)
{
    const TemporaryFolder temp("tarnis-textures-");
    const std::string dir = temp;
    WriteDataFolder(dir);
    SetStartDirectory(dir);
    const std::string file = dir + "/data/04.jpg";
    WriteFile(file, {});
    int slotsOfTheFile = 0;
    for (const char* slotFile : textureSlotFiles) slotsOfTheFile += std::string(slotFile) == "data\\04.jpg";
    ASSERT_GT(slotsOfTheFile, 1);

    FreshContext context;
    testing::internal::CaptureStderr();
    LoadAllTextures();
    std::string expected = "tarnis: cannot load the picture " + file + ": empty\n";
    for (int box = 0; box < slotsOfTheFile; ++box) expected += "Error: Failed to load data...\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    EXPECT_EQ(messageBoxes, slotsOfTheFile);
}
