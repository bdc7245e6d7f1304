// Canvas — colours, noise, blending, blurring and resampling for the generators.
// Depends on the C++ standard library only.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

// ---- colours ----------------------------------------------------------------------------

Rgb Bytes(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// Linear blend: t = 0 gives a, t = 1 gives b; t is not clamped, so values outside 0..1 extrapolate
// past either end.
Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }

Rgb Clamp01(Rgb c) { return {Clamp(c.r, 0, 1), Clamp(c.g, 0, 1), Clamp(c.b, 0, 1)}; }

Rgb Hsv(float h, float s, float v) {
    // Fract wraps any hue into one turn, so 1.25 and -0.75 both act as 0.25; scaling by six picks
    // one of six sectors, and f is the position within it.
    h = Fract(h) * 6.0f;
    int sector = int(h);
    float f = h - sector;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // Example: h = 0.5, s = 1, v = 1 gives sector 3 with f = 0, so p = 0 and q = 1, giving (0, 1,
    // 1).
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

Rgb Ramp(const std::vector<Rgb>& stops, float t) {
    if (stops.size() == 1) return stops[0];
    // Example with three stops: t = 0.75 scales to 1.5, so i = 1 and stops 1 and 2 are mixed half
    // and half; t = 1 scales to 2.0, i is capped at 1 and the fraction 1 yields the last stop
    // exactly.
    t = Clamp(t, 0, 1) * float(stops.size() - 1);
    size_t i = std::min(size_t(t), stops.size() - 2);
    return Mix(stops[i], stops[i + 1], t - float(i));
}

// The machine's colours: 0xD7 for normal intensity, 0xFF for bright.
const Rgb zxPalette[15] = {
    Bytes(0, 0, 0),       Bytes(0, 0, 215),     Bytes(215, 0, 0),   Bytes(215, 0, 215),
    Bytes(0, 215, 0),     Bytes(0, 215, 215),   Bytes(215, 215, 0), Bytes(215, 215, 215),
    Bytes(0, 0, 255),     Bytes(255, 0, 0),     Bytes(255, 0, 255), Bytes(0, 255, 0),
    Bytes(0, 255, 255),   Bytes(255, 255, 0),   Bytes(255, 255, 255),
};

// ---- numbers ----------------------------------------------------------------------------

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

float SmoothStep(float edge0, float edge1, float x) {
    // Example: edges 0 and 2 with x = 1 give t = 0.5, and the cubic 3t² - 2t³ returns 0.5; its
    // slope is zero at both edges.
    float t = Clamp((x - edge0) / (edge1 - edge0), 0, 1);
    return t * t * (3 - 2 * t);
}

// Always in [0, 1), also for negatives: -0.25 gives 0.75.
float Fract(float x) { return x - std::floor(x); }

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    // Each argument is multiplied by its own odd constant before the three are combined, and the
    // xor-shift and multiply rounds then spread every input bit over the word; unsigned overflow
    // simply wraps.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the top 24 bits and scales by 2^-24, so every result is exactly representable as a float
// and lies in [0, 1).
float Hash01(uint32_t a, uint32_t b, uint32_t c) { return (Hash(a, b, c) >> 8) * (1.0f / 16777216.0f); }

// C++ % keeps the sign of the dividend, so the second addition and modulo fold negatives back:
// Wrap(-1, 4) is 3.
static int Wrap(int i, int period) { return ((i % period) + period) % period; }

float ValueNoise(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // Corners are hashed on wrapped lattice coordinates, so x and x + period read the same corner
    // values, and that is what makes the noise tile.
    auto corner = [&](int cx, int cy) { return Hash01(Wrap(cx, period), Wrap(cy, period), seed); };
    float top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * tx;
    float bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Each octave doubles the frequency and the period together, so every octave still repeats over
// the same original span; each octave gets a different seed, and dividing by the summed amplitudes
// keeps the result in 0..1.
float Fbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, period, seed + i * 101);
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2;
        y *= 2;
        period *= 2;
    }
    return sum / norm;
}

uint32_t Random::Next() {
    // Xorshift with shifts 13, 17 and 5; a zero state would stay zero forever, which the
    // constructor avoids by replacing seed 0.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Uses the top 24 bits, as Hash01 does, so the result lies in [lo, hi).
float Random::Uniform(float lo, float hi) { return lo + (hi - lo) * ((Next() >> 8) * (1.0f / 16777216.0f)); }

// Result is in 0..n-1, taken by plain modulo.
int Random::Below(int n) { return int(Next() % uint32_t(n)); }

// ---- pictures ---------------------------------------------------------------------------

Image::Image(int w, int h, Rgb fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}

Rgb Image::Sample(float x, float y, bool wrap) const {
    // Moves pixel centres onto integers, so sampling at (2.5, y) hits pixel 2 with tx = 0 and
    // returns it unblended.
    x -= 0.5f;
    y -= 0.5f;
    float fx = std::floor(x), fy = std::floor(y);
    int x0 = int(fx), y0 = int(fy);
    float tx = x - fx, ty = y - fy;
    auto at = [&](int px, int py) {
        if (wrap) {
            px = Wrap(px, width);
            py = Wrap(py, height);
        } else {
            px = std::clamp(px, 0, width - 1);
            py = std::clamp(py, 0, height - 1);
        }
        return At(px, py);
    };
    return Mix(Mix(at(x0, y0), at(x0 + 1, y0), tx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

Mask::Mask(int w, int h, float fill) : width(w), height(h), values(size_t(w) * h, fill) {}

float Mask::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return At(x, y);
}

void DrawMask(Image& image, const Mask& mask, int left, int top, Rgb colour, float opacity) {
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            int px = left + x, py = top + y;
            float a = mask.At(x, y) * opacity;
            // Zero-coverage pixels and those falling outside the picture are skipped, so a mask
            // may hang over any edge.
            if (a <= 0 || px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
            image.At(px, py) = Mix(image.At(px, py), colour, a);
        }
}

// One horizontal or vertical box pass over a strided line, with edges clamped.
template <class T> static void BoxLine(T* data, int count, int stride, int radius, std::vector<T>& scratch) {
    // The line is copied first because it is overwritten in place while the running window still
    // needs the old values.
    scratch.resize(count);
    for (int i = 0; i < count; ++i) scratch[i] = data[size_t(i) * stride];
    float inv = 1.0f / (2 * radius + 1);
    T sum = T();
    // Out-of-range taps clamp to the end samples: with radius 1 the first sum is s0 + s0 + s1.
    for (int k = -radius; k <= radius; ++k) sum = sum + scratch[std::clamp(k, 0, count - 1)];
    for (int i = 0; i < count; ++i) {
        data[size_t(i) * stride] = sum * inv;
        // Slides the window one step by adding the sample entering on the right and dropping the
        // one leaving on the left.
        sum = sum + scratch[std::min(i + radius + 1, count - 1)] - scratch[std::max(i - radius, 0)];
    }
}

template <class T> static void BlurPlane(std::vector<T>& values, int width, int height, int radius) {
    // A radius of zero or less leaves the values untouched, so Blur then returns an unchanged
    // copy.
    if (radius <= 0) return;
    std::vector<T> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y) BoxLine(&values[size_t(y) * width], width, 1, radius, scratch);
        for (int x = 0; x < width; ++x) BoxLine(&values[x], height, width, radius, scratch);
    }
}

Mask Blur(const Mask& mask, int radius) {
    Mask out = mask;
    BlurPlane(out.values, out.width, out.height, radius);
    return out;
}

Mask Dilate(const Mask& mask, int radius) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            float best = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius + radius) best = std::max(best, mask.Get(x + dx, y + dy));
            out.At(x, y) = best;
        }
    return out;
}

Mask Shift(const Mask& mask, int dx, int dy) {
    Mask out(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) out.At(x, y) = mask.Get(x - dx, y - dy);
    return out;
}

Image Resize(const Image& image, int width, int height) {
    Image out(width, height);
    // The ratios are source pixels per target pixel; the bilinear path is taken only when neither
    // axis shrinks.
    float sx = float(image.width) / width, sy = float(image.height) / height;
    if (sx <= 1 && sy <= 1) {
        out.Paint([&](int x, int y, float, float) { return image.Sample((x + 0.5f) * sx, (y + 0.5f) * sy); });
        return out;
    }
    // Average the source pixels each target pixel covers (with fractional edges ignored,
    // which is plenty for thumbnails and downscaled renders).
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Example shrinking 10 pixels to 4 (sx = 2.5): the target columns cover source columns
            // 0–1, 2–4, 5–6 and 7–9; the max keeps at least one column when an axis grows.
            int x0 = int(x * sx), x1 = std::max(x0 + 1, int((x + 1) * sx));
            int y0 = int(y * sy), y1 = std::max(y0 + 1, int((y + 1) * sy));
            Rgb sum;
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) sum = sum + image.At(std::min(xx, image.width - 1), std::min(yy, image.height - 1));
            out.At(x, y) = sum * (1.0f / ((x1 - x0) * (y1 - y0)));
        }
    return out;
}

void FillRoundRect(Mask& mask, float left, float top, float right, float bottom, float radius) {
    float cx = (left + right) / 2, cy = (top + bottom) / 2;
    // hx and hy are the half sizes of the inner rectangle whose corners are the centres of the
    // rounding circles.
    float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            // Signed distance to the rounded rectangle's outline, negative inside.
            float qx = std::fabs(x + 0.5f - cx) - hx, qy = std::fabs(y + 0.5f - cy) - hy;
            float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
            // 0.5 - d gives a one-pixel ramp: a pixel centred on the outline (d = 0) gets 0.5
            // coverage. Taking the max lets shapes be layered into one mask.
            mask.At(x, y) = std::max(mask.At(x, y), Clamp(0.5f - d, 0, 1));
        }
}

std::vector<uint8_t> ToBytes(const Image& image) {
    std::vector<uint8_t> bytes(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        Rgb c = Clamp01(image.pixels[i]);
        // Channels are clamped first, so out-of-range floats saturate instead of wrapping; 0.5
        // becomes 128 because lround rounds halves away from zero.
        bytes[i * 3 + 0] = uint8_t(std::lround(c.r * 255));
        bytes[i * 3 + 1] = uint8_t(std::lround(c.g * 255));
        bytes[i * 3 + 2] = uint8_t(std::lround(c.b * 255));
    }
    return bytes;
}

Image FromBytes(int width, int height, const uint8_t* rgb) {
    Image image(width, height);
    // Reads width × height × 3 bytes from rgb, one byte per channel in order.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = Bytes(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return image;
}
