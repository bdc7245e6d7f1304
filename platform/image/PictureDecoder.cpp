// PictureDecoder — JPEG pictures into texture-ready RGBA, on libjpeg-turbo's TurboJPEG API.
// Sections: limits, the picture, reading and header walk, decoding, resampling.
#include "PictureDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DataFile.h"

// ---------------------------------------------------------------------------------------------
// Limits

namespace {

// What one decode may allocate: the decoded pixels, and for multi-scan (progressive) JPEGs the
// decoder's whole-picture coefficient store, which its scaling does not shrink.
constexpr uint64_t decodeBudgetBytes = uint64_t(256) << 20;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The picture

struct Picture {
    std::vector<uint8_t> jpeg;
    int width = 0;
    int height = 0;
    int colorspace = TJCS_YCbCr;
    int components = 3;
    bool multiScan = false;  // the decoder must keep every coefficient of the picture
};

namespace {

void SetProblem(std::string* problem, std::string text)
{
    if (problem) *problem = std::move(text);
}

std::string SizeText(uint64_t width, uint64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

struct TurboHandle {
    tjhandle handle = tjInitDecompress();
    ~TurboHandle()
    {
        if (handle) tjDestroy(handle);
    }
    // The decoder's own words about its last failure.
    std::string Error() const { return handle ? tjGetErrorStr2(handle) : "the JPEG decoder cannot start"; }
};

// ---------------------------------------------------------------------------------------------
// Reading and header walk

// Walks the marker segments up to the first scan to learn whether the picture is coded in
// several scans (progressive, or sequential with one component per scan). Those keep the whole
// coefficient array in memory, so their size must be checked before decoding.
bool IsMultiScan(const std::vector<uint8_t>& jpeg, int components)
{
    size_t pos = 2;  // after SOI
    const size_t size = jpeg.size();
    while (pos + 4 <= size) {
        if (jpeg[pos] != 0xFF) return false;
        uint8_t marker = jpeg[pos + 1];
        if (marker == 0xFF) {  // fill byte
            pos += 1;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length field
            pos += 2;
            continue;
        }
        if (marker == 0xD9) return false;
        size_t length = size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
        if (length < 2 || pos + 2 + length > size) return false;
        // Progressive frame types: huffman 0xC2, 0xC6; arithmetic 0xCA, 0xCE.
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE) return true;
        if (marker == 0xDA) return length >= 3 && jpeg[pos + 4] < components;
        pos += 2 + length;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Resampling

// For each output index, the source indices it reads and their weights (summing to 1).
struct AxisTaps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset;
    std::vector<float> weights;
};

AxisTaps BuildTaps(int source, int target)
{
    AxisTaps taps;
    taps.first.resize(size_t(target));
    taps.count.resize(size_t(target));
    taps.offset.resize(size_t(target));
    const double ratio = double(source) / double(target);
    for (int i = 0; i < target; ++i) {
        taps.offset[size_t(i)] = int(taps.weights.size());
        if (source == target) {
            taps.first[size_t(i)] = i;
            taps.count[size_t(i)] = 1;
            taps.weights.push_back(1.0f);
        } else if (source > target) {
            // Shrinking: the area this output pixel covers, each source pixel weighted by how
            // much of it lies inside.
            const double lo = i * ratio;
            const double hi = (i + 1) * ratio;
            int k0 = int(std::floor(lo));
            int k1 = std::min(source, int(std::ceil(hi)));
            taps.first[size_t(i)] = k0;
            taps.count[size_t(i)] = k1 - k0;
            for (int k = k0; k < k1; ++k) {
                double cover = std::min(hi, double(k + 1)) - std::max(lo, double(k));
                taps.weights.push_back(float(cover / ratio));
            }
        } else {
            // Growing: bilinear between the two nearest source pixel centres.
            double x = (i + 0.5) * ratio - 0.5;
            x = std::max(0.0, std::min(x, double(source - 1)));
            int k0 = int(std::floor(x));
            double f = x - k0;
            taps.first[size_t(i)] = k0;
            if (k0 + 1 < source && f > 0.0) {
                taps.count[size_t(i)] = 2;
                taps.weights.push_back(float(1.0 - f));
                taps.weights.push_back(float(f));
            } else {
                taps.count[size_t(i)] = 1;
                taps.weights.push_back(1.0f);
            }
        }
    }
    return taps;
}

inline uint8_t ToByte(float v)
{
    v += 0.5f;
    if (v <= 0.0f) return 0;
    if (v >= 255.0f) return 255;
    return uint8_t(v);
}

// Converts the decoder's CMYK (stored inverted, as Adobe writes it: 255 is no ink) to packed
// RGB in place.
void CmykToRgb(std::vector<uint8_t>& pixels, size_t count)
{
    uint8_t* p = pixels.data();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = p + i * 4;
        unsigned c = s[0], m = s[1], y = s[2], k = s[3];
        uint8_t* d = p + i * 3;
        d[0] = uint8_t((c * k + 127) / 255);
        d[1] = uint8_t((m * k + 127) / 255);
        d[2] = uint8_t((y * k + 127) / 255);
    }
    pixels.resize(count * 3);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public functions

Picture* LoadPicture(const char* path, std::string* problem)
{
    // Only local files: a URL is not fetched.
    if (path && std::strstr(path, "://")) {
        SetProblem(problem, "a URL (only local files are read)");
        return nullptr;
    }
    std::vector<uint8_t> jpeg;
    if (!ReadDataFile(path, jpeg, maxDataFileBytes, problem)) return nullptr;
    return PictureFromBytes(std::move(jpeg), problem);
}

Picture* PictureFromBytes(std::vector<uint8_t> jpeg, std::string* problem)
{
    if (jpeg.empty()) {
        SetProblem(problem, "empty");
        return nullptr;
    }
    if (jpeg.size() > maxDataFileBytes) {
        SetProblem(problem, "larger than " + std::to_string(maxDataFileBytes >> 20) + " MiB");
        return nullptr;
    }
    Picture* picture = new Picture;
    picture->jpeg = std::move(jpeg);
    TurboHandle tj;
    int subsampling = 0;
    if (!tj.handle ||
        tjDecompressHeader3(tj.handle, picture->jpeg.data(), (unsigned long)picture->jpeg.size(),
                            &picture->width, &picture->height, &subsampling, &picture->colorspace) != 0 ||
        picture->width < 1 || picture->height < 1) {
        // A JPEG's first bytes with a header that does not parse: most often a file cut short.
        const bool jpegStart = picture->jpeg.size() >= 3 && picture->jpeg[0] == 0xFF && picture->jpeg[1] == 0xD8 &&
                               picture->jpeg[2] == 0xFF;
        SetProblem(problem, std::string(jpegStart ? "cut short or damaged (" : "not a JPEG picture (") + tj.Error() + ")");
        delete picture;
        return nullptr;
    }
    picture->components = picture->colorspace == TJCS_GRAY ? 1
                        : (picture->colorspace == TJCS_CMYK || picture->colorspace == TJCS_YCCK) ? 4
                        : 3;
    picture->multiScan = IsMultiScan(picture->jpeg, picture->components);
    return picture;
}

void FreePicture(Picture* picture)
{
    delete picture;
}

void GetPictureSize(const Picture* picture, int* width, int* height)
{
    *width = picture->width;
    *height = picture->height;
}

bool DecodePicture(Picture* picture, int texW, int texH, std::vector<uint8_t>& rgb, int* width, int* height,
                   std::string* problem)
{
    const bool cmyk = picture->colorspace == TJCS_CMYK || picture->colorspace == TJCS_YCCK;
    const uint64_t pixelSize = cmyk ? 4 : 3;
    const uint64_t w = uint64_t(picture->width);
    const uint64_t h = uint64_t(picture->height);

    // Several scans: the decoder holds all coefficients (2 bytes each) whatever it outputs.
    const std::string tooLarge = "too large: " + SizeText(w, h) + " pixels need more than " +
                                 std::to_string(decodeBudgetBytes >> 20) + " MiB to decode";
    if (picture->multiScan && w * h * uint64_t(picture->components) * 2 > decodeBudgetBytes) {
        SetProblem(problem, tooLarge);
        return false;
    }

    // Let the decoder shrink by 1/2, 1/4 or 1/8 (its fast paths) as long as the result still
    // covers the texture, then further if the output would not fit the budget.
    auto scaled = [](uint64_t side, int denom) { return (side + uint64_t(denom) - 1) / uint64_t(denom); };
    int denom = 1;
    while (denom < 8 && scaled(w, denom * 2) >= uint64_t(texW) && scaled(h, denom * 2) >= uint64_t(texH)) denom *= 2;
    while (denom < 8 && scaled(w, denom) * scaled(h, denom) * pixelSize > decodeBudgetBytes) denom *= 2;
    const uint64_t outW = scaled(w, denom);
    const uint64_t outH = scaled(h, denom);
    if (outW * outH * pixelSize > decodeBudgetBytes) {
        SetProblem(problem, tooLarge);
        return false;
    }

    TurboHandle tj;
    if (!tj.handle) {
        SetProblem(problem, tj.Error());
        return false;
    }
    try {
        rgb.resize(size_t(outW * outH * pixelSize));
    } catch (const std::bad_alloc&) {
        SetProblem(problem, "out of memory for " + SizeText(outW, outH) + " pixels");
        return false;
    }
    // Any warning (a truncated or damaged stream) counts as failure: no half-grey pictures.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(tj.handle, picture->jpeg.data(), (unsigned long)picture->jpeg.size(), rgb.data(), int(outW),
                      int(outW * pixelSize), int(outH), cmyk ? TJPF_CMYK : TJPF_RGB, flags) != 0) {
        const std::string words = tj.Error();
        const bool cut = words.find("Premature end") != std::string::npos;
        SetProblem(problem, std::string(cut ? "cut short" : "damaged") + " (" + words + ")");
        return false;
    }
    if (cmyk) CmykToRgb(rgb, size_t(outW * outH));
    *width = int(outW);
    *height = int(outH);
    return true;
}

void ResamplePicture(const uint8_t* rgb, int width, int height, uint8_t* rgba, int texW, int texH)
{
    const size_t srcStride = size_t(width) * 3;
    const size_t dstStride = size_t(texW) * 4;

    if (width == texW && height == texH) {
        for (int y = 0; y < texH; ++y) {
            const uint8_t* s = rgb + size_t(y) * srcStride;
            uint8_t* d = rgba + size_t(texH - 1 - y) * dstStride;
            for (int x = 0; x < texW; ++x, s += 3, d += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            }
        }
        return;
    }

    const AxisTaps across = BuildTaps(width, texW);
    const AxisTaps down = BuildTaps(height, texH);
    std::vector<float> row(srcStride);

    for (int y = 0; y < texH; ++y) {
        // Vertical: blend the source rows this output row covers into one row of floats.
        const int first = down.first[size_t(y)];
        const int count = down.count[size_t(y)];
        const float* wy = &down.weights[size_t(down.offset[size_t(y)])];
        {
            const uint8_t* s = rgb + size_t(first) * srcStride;
            const float w0 = wy[0];
            for (size_t i = 0; i < srcStride; ++i) row[i] = s[i] * w0;
        }
        for (int t = 1; t < count; ++t) {
            const uint8_t* s = rgb + size_t(first + t) * srcStride;
            const float wt = wy[t];
            for (size_t i = 0; i < srcStride; ++i) row[i] += s[i] * wt;
        }

        // Horizontal: straight into the texture row (rows from the bottom up).
        uint8_t* d = rgba + size_t(texH - 1 - y) * dstStride;
        for (int x = 0; x < texW; ++x, d += 4) {
            const float* s = &row[size_t(across.first[size_t(x)]) * 3];
            const float* wx = &across.weights[size_t(across.offset[size_t(x)])];
            float r = 0.0f, g = 0.0f, b = 0.0f;
            for (int t = 0; t < across.count[size_t(x)]; ++t, s += 3) {
                r += s[0] * wx[t];
                g += s[1] * wx[t];
                b += s[2] * wx[t];
            }
            d[0] = ToByte(r);
            d[1] = ToByte(g);
            d[2] = ToByte(b);
            d[3] = 255;
        }
    }
}

bool RenderPicture(Picture* picture, uint8_t* rgba, int texW, int texH, std::string* problem)
{
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    if (!DecodePicture(picture, texW, texH, rgb, &width, &height, problem)) return false;
    ResamplePicture(rgb.data(), width, height, rgba, texW, texH);
    return true;
}
