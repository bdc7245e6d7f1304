// Canvas — the small painting kit every generator of ours draws with: a float RGB picture,
// colours, deterministic noise and hashing, blending, blurring and resampling. Everything is
// computed from integer seeds, so a run always gives the same pixels.
// Depends on the C++ standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }

// 0..255 bytes to a colour.
Rgb Bytes(int r, int g, int b);
Rgb Mix(Rgb a, Rgb b, float t);
Rgb Clamp01(Rgb c);
// Hue 0..1 around the colour wheel, saturation and value 0..1.
Rgb Hsv(float h, float s, float v);
// A colour ramp through evenly spaced stops, t in 0..1 (clamped).
Rgb Ramp(const std::vector<Rgb>& stops, float t);

// The 15 colours of the 1980s home computer (black, then blue, red, magenta, green, cyan,
// yellow, white at normal and bright intensity; bright black is black).
extern const Rgb zxPalette[15];

float Clamp(float v, float lo, float hi);
float SmoothStep(float edge0, float edge1, float x);
float Fract(float x);
constexpr float pi = 3.14159265358979f;

// Integer hashing to 0..1; the same arguments always give the same number.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0);
float Hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);

// Smooth value noise in 0..1 on a lattice that repeats every `period` cells (so pictures made
// from it tile), and its sum over octaves.
float ValueNoise(float x, float y, int period, uint32_t seed);
float Fbm(float x, float y, int period, int octaves, uint32_t seed);

// A small deterministic random number source (xorshift).
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next();
    float Uniform(float lo = 0, float hi = 1);
    int Below(int n);
};

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // rows top first

    Image() = default;
    Image(int w, int h, Rgb fill = {});
    Rgb& At(int x, int y) { return pixels[size_t(y) * width + x]; }
    const Rgb& At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Bilinear sample at pixel coordinates; wraps around when `wrap`, else clamps to the edge.
    Rgb Sample(float x, float y, bool wrap = false) const;
    // Calls f(x, y, u, v) for every pixel, u and v its centre in 0..1, and stores the result.
    template <class F> void Paint(F f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                At(x, y) = f(x, y, (x + 0.5f) / width, (y + 0.5f) / height);
    }
};

// A single-channel coverage mask (0..1), for lettering, shapes and cut-outs.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> values;

    Mask() = default;
    Mask(int w, int h, float fill = 0);
    float& At(int x, int y) { return values[size_t(y) * width + x]; }
    float At(int x, int y) const { return values[size_t(y) * width + x]; }
    float Get(int x, int y) const;  // 0 outside
};

// Blends `colour` over the picture with coverage `mask`, the mask's corner at (left, top).
void DrawMask(Image& image, const Mask& mask, int left, int top, Rgb colour, float opacity = 1);
// The same with a colour per pixel, f(x, y) in picture coordinates.
template <class F> void DrawMaskWith(Image& image, const Mask& mask, int left, int top, F f) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            int px = left + x, py = top + y;
            float a = mask.At(x, y);
            if (a <= 0 || px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            image.At(px, py) = Mix(image.At(px, py), f(px, py), a);
        }
}

// Separable box blur repeated three times (close to a Gaussian); radius in pixels.
Mask Blur(const Mask& mask, int radius);
// Grows the mask by the radius (max filter) for outlines.
Mask Dilate(const Mask& mask, int radius);
// A mask of the same size moved by (dx, dy), zero where it has no source.
Mask Shift(const Mask& mask, int dx, int dy);

// Resamples to a new size (area average when shrinking, bilinear when growing).
Image Resize(const Image& image, int width, int height);

// A filled rounded rectangle with anti-aliased edges, added into `mask` (max).
void FillRoundRect(Mask& mask, float left, float top, float right, float bottom, float radius);

// 8-bit RGB bytes, rows top first.
std::vector<uint8_t> ToBytes(const Image& image);
Image FromBytes(int width, int height, const uint8_t* rgb);
