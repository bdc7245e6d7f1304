// Pictures — paints the show's 27 pictures (data/01.jpg … data/27.jpg) as old-school demo art:
// chrome skies, plasma, copper bars, tiles, starfields, lettering and pixel art, one small
// function per picture, sized and shaped for the texture slots that load it (PictureTable.h).
// Then draws a contact sheet of the written files (docs/pictures.png).
// Usage: tarnis-pictures <repository root>. Depends on Canvas, Lettering, JpegFile,
// PictureTable and GeneratedFile.
#include "Canvas.h"
#include "GeneratedFile.h"
#include "JpegFile.h"
#include "Lettering.h"
#include "PictureTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- shared helpers ---------------------------------------------------------------------

constexpr int jpegQuality = 90;
constexpr long maxJpegBytes = 300 * 1024;

struct Vec3 {
    float x, y, z;
};

Vec3 Normalize(Vec3 v) {
    float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A colour ramp whose stops sit at given positions (ascending, 0..1).
Rgb RampAt(const std::vector<std::pair<float, Rgb>>& stops, float t) {
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].first) {
            float span = stops[i].first - stops[i - 1].first;
            return Mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1);
        }
    return stops.back().second;
}

// The classic chrome lettering fill: sky blue above a hard horizon, warm earth below.
Rgb ChromeFill(float v) {
    return RampAt({{0.0f, Bytes(20, 30, 110)},
                   {0.38f, Bytes(140, 200, 255)},
                   {0.52f, Bytes(250, 252, 255)},
                   {0.54f, Bytes(70, 40, 30)},
                   {0.75f, Bytes(220, 140, 70)},
                   {1.0f, Bytes(255, 240, 190)}},
                  v);
}

// What a mirror ball shows: for each texel of the sphere map, the direction that the eye's
// view reflects into, looked up in `env`. Rendered in texture coordinates (t = 0 at the
// bottom row), so any picture size maps the disc onto the whole texture. Outside the disc,
// the colour straight behind the ball, so mipmaps do not bleed black into the rim.
template <class Env> Image SphereMap(int width, int height, Env env) {
    Image image(width, height);
    const int samples = 3;
    image.Paint([&](int x, int y, float, float) {
        Rgb sum;
        for (int sy = 0; sy < samples; ++sy)
            for (int sx = 0; sx < samples; ++sx) {
                float s = (x + (sx + 0.5f) / samples) / width;
                float t = 1.0f - (y + (sy + 0.5f) / samples) / height;
                float nx = 2 * s - 1, ny = 2 * t - 1, d2 = nx * nx + ny * ny;
                if (d2 >= 1) {
                    sum = sum + env(Vec3{0, 0, -1});
                    continue;
                }
                float nz = std::sqrt(1 - d2);
                sum = sum + env(Vec3{2 * nz * nx, 2 * nz * ny, 2 * nz * nz - 1});
            }
        return sum * (1.0f / (samples * samples));
    });
    return image;
}

// Where a downward ray meets the floor one unit below the eye, and a checkerboard there that
// fades into the haze towards the horizon.
float FloorChecker(Vec3 r, float scale) {
    float k = -1.0f / r.y;
    float u = r.x * k * scale, w = r.z * k * scale;
    float cell = (int(std::floor(u)) + int(std::floor(w))) & 1;
    return cell;
}

// Anti-aliased gaussian spot in direction `centre` with angular width `width` (radians).
float Spot(Vec3 r, Vec3 centre, float width) {
    float c = Clamp(Dot(r, Normalize(centre)), -1, 1);
    float angle = std::acos(c);
    return std::exp(-(angle * angle) / (width * width));
}

// Stars: a few bright pixels with soft halos, wrapped so the picture tiles.
void Stars(Image& image, int count, uint32_t seed, float brightness, bool wrap) {
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        float x = random.Uniform(0, float(image.width)), y = random.Uniform(0, float(image.height));
        float size = random.Uniform(0.4f, 1.0f);
        size = size * size * size * 2.2f + 0.3f;
        Rgb tint = Mix(Bytes(255, 255, 255), Hsv(random.Uniform(), 0.5f, 1), random.Uniform(0, 0.5f));
        int reach = int(size * 3) + 2;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                int px = int(x) + dx, py = int(y) + dy;
                if (wrap) {
                    px = (px % image.width + image.width) % image.width;
                    py = (py % image.height + image.height) % image.height;
                } else if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
                    continue;
                }
                float d = std::hypot(int(x) + dx + 0.5f - x, int(y) + dy + 0.5f - y);
                float light = brightness * std::exp(-d * d / (size * size));
                image.At(px, py) = image.At(px, py) + tint * light;
            }
    }
}

// Lettering dressed in chrome: a glow, a dark outline and the chrome fill. Returns the colour
// and the coverage separately, so a cut-out can use the coverage as its mask.
struct Dressed {
    Image colour;
    Mask coverage;
};

Dressed ChromeLettering(const Mask& text, Rgb outlineColour, Rgb glowColour, int outline, int glow) {
    Mask outlined = Dilate(text, outline);
    Mask halo = Blur(Dilate(text, outline + 2), glow);
    Dressed out{Image(text.width, text.height), Mask(text.width, text.height)};
    // Chrome runs over the ink's own height so every line gets the whole gradient.
    int top = text.height, bottom = 0;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            if (text.At(x, y) > 0.5f) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            float t = text.At(x, y), o = outlined.At(x, y), g = Clamp(halo.At(x, y) * 1.3f, 0, 1);
            Rgb colour = Mix(Mix(glowColour, outlineColour, o), ChromeFill((y - top) / float(std::max(1, bottom - top))), t);
            out.colour.At(x, y) = colour;
            out.coverage.At(x, y) = std::max({t, o, g * 0.85f});
        }
    return out;
}

// Centres a mask in a width by height frame.
Mask Centred(const Mask& mask, int width, int height, int dx = 0, int dy = 0) {
    Mask out(width, height);
    int left = (width - mask.width) / 2 + dx, top = (height - mask.height) / 2 + dy;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            int px = left + x, py = top + y;
            if (px >= 0 && py >= 0 && px < width && py < height) out.At(px, py) = mask.At(x, y);
        }
    return out;
}

// A two-pass overlay from a colour and its coverage: the picture is the colour weighted by the
// coverage (black outside), the mask is one minus the coverage (white outside). Screen times
// mask plus picture is then exactly the colour laid over the screen with that coverage.
struct Overlay {
    Image picture, mask;
};

Overlay MakeOverlay(const Image& colour, const Mask& coverage) {
    Overlay out{Image(colour.width, colour.height), Image(colour.width, colour.height)};
    for (int y = 0; y < colour.height; ++y)
        for (int x = 0; x < colour.width; ++x) {
            float a = Clamp(coverage.At(x, y), 0, 1);
            out.picture.At(x, y) = colour.At(x, y) * a;
            out.mask.At(x, y) = Rgb{1 - a, 1 - a, 1 - a};
        }
    return out;
}

// Pixel art from rows of characters: '.' is empty, a key in `keys` picks the colour.
struct Sprite {
    std::vector<const char*> rows;
};

void DrawSprite(Image& colour, Mask& coverage, const Sprite& sprite, int left, int top, int scale,
                const std::vector<std::pair<char, Rgb>>& keys) {
    for (size_t row = 0; row < sprite.rows.size(); ++row)
        for (int col = 0; sprite.rows[row][col]; ++col) {
            char key = sprite.rows[row][col];
            if (key == '.') continue;
            Rgb c = zxPalette[14];
            for (auto& k : keys)
                if (k.first == key) c = k.second;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    int x = left + col * scale + dx, y = top + int(row) * scale + dy;
                    if (x < 0 || y < 0 || x >= colour.width || y >= colour.height) continue;
                    colour.At(x, y) = c;
                    coverage.At(x, y) = 1;
                }
        }
}

// Blocky lettering for pixel art: the font at a small size, thresholded to whole pixels.
Mask PixelLettering(const std::string& text, int size) {
    Mask mask = TrimMask(Lettering(text, Font::MonoBold, size), 0);
    for (float& v : mask.values) v = v > 0.45f ? 1.0f : 0.0f;
    return mask;
}

// ---- the pictures -----------------------------------------------------------------------

// 01: a panorama for the first panel that also serves the flying greetings as their sphere
// map: banded evening sky, a striped sun on a bright horizon, a checkered floor below.
Image ChromeHorizon(int w, int h) {
    Image image(w, h);
    float horizon = 0.56f;
    image.Paint([&](int, int, float u, float v) {
        if (v < horizon) {
            float t = v / horizon;
            Rgb sky = RampAt({{0.0f, Bytes(8, 6, 40)}, {0.45f, Bytes(60, 30, 120)}, {0.75f, Bytes(220, 80, 120)},
                              {1.0f, Bytes(255, 210, 140)}},
                             t);
            // Copper-like bands across the sky.
            float band = 0.5f + 0.5f * std::sin(t * 40.0f);
            sky = sky * (0.85f + 0.15f * band);
            // The sun: a disc sliced by widening gaps near the horizon.
            float dx = (u - 0.5f) * w / h, dy = (v - horizon * 0.86f);
            float d = std::sqrt(dx * dx + dy * dy);
            float lower = SmoothStep(horizon * 0.7f, horizon, v);
            float slice = std::sin(v * 180.0f) > -1.0f + 1.7f * lower ? 1.0f : 0.0f;
            float disc = Clamp((0.17f - d) * h, 0, 1) * (v < horizon * 0.7f ? 1.0f : slice);
            Rgb sun = RampAt({{0.0f, Bytes(255, 250, 170)}, {1.0f, Bytes(255, 70, 120)}}, (v - 0.25f) / 0.35f);
            sky = Mix(sky, sun, disc);
            sky = sky + Bytes(255, 160, 120) * (0.35f * std::exp(-d * d * 18.0f));
            return sky;
        }
        // Floor: a checkerboard in perspective, glowing towards the horizon.
        float depth = (v - horizon) / (1 - horizon);
        float z = 1.0f / std::max(depth, 0.01f);
        float x = (u - 0.5f) * z * 4.0f;
        float checker = ((int(std::floor(x)) + int(std::floor(z * 2.0f))) & 1) ? 1.0f : 0.0f;
        float fade = SmoothStep(0.0f, 0.35f, depth);
        Rgb a = Bytes(30, 10, 70), b = Bytes(90, 200, 255);
        Rgb floor = Mix(a, b, Mix(Rgb{0.5f, 0.5f, 0.5f}, Rgb{checker, checker, checker}, fade).r);
        Rgb haze = Bytes(255, 200, 160);
        return Mix(haze, floor, SmoothStep(0.0f, 0.25f, depth)) + Bytes(255, 255, 255) * (0.6f * std::exp(-depth * 60.0f));
    });
    return image;
}

// 02: the classic plasma, a sum of sine waves through a looping colour ramp.
Image Plasma(int w, int h) {
    Image image(w, h);
    std::vector<Rgb> palette = {Bytes(20, 0, 60),    Bytes(120, 0, 160), Bytes(255, 40, 140), Bytes(255, 200, 60),
                                Bytes(120, 255, 200), Bytes(20, 120, 255), Bytes(20, 0, 60)};
    image.Paint([&](int x, int y, float, float) {
        float fx = float(x), fy = float(y);
        float v = std::sin(fx / 17.0f) + std::sin(fy / 11.0f + std::sin(fx / 31.0f) * 2) + std::sin((fx + fy) / 23.0f) +
                  std::sin(std::hypot(fx - w * 0.6f, fy - h * 0.4f) / 9.0f) +
                  std::sin(std::hypot(fx - w * 0.2f, fy - h * 0.8f) / 14.0f);
        return Ramp(palette, Fract(v / 5.0f + 0.5f));
    });
    return image;
}

// 03: the demo's name in chrome over copper bars and stars, as on a scroller.
Image TitleScroller(int w, int h) {
    Image image(w, h);
    image.Paint([&](int, int, float, float v) { return Mix(Bytes(0, 0, 20), Bytes(10, 0, 40), v); });
    Stars(image, 220, 3, 0.9f, false);
    // Copper bars: shaded stripes in rainbow hues.
    for (int bar = 0; bar < 7; ++bar) {
        float centre = h * (0.12f + 0.13f * bar), half = h * 0.055f;
        Rgb hue = Hsv(bar / 7.0f, 0.85f, 1);
        for (int y = 0; y < h; ++y) {
            float d = std::fabs(y + 0.5f - centre) / half;
            if (d >= 1) continue;
            float shade = std::pow(1 - d * d, 0.7f);
            for (int x = 0; x < w; ++x) image.At(x, y) = Mix(image.At(x, y), hue * shade, 0.6f * shade);
        }
    }
    Mask text = TrimMask(LetteringToFit("TARNIS", Font::SansBoldOblique, w - 80, h - 30), 10);
    Dressed dressed = ChromeLettering(text, Bytes(10, 10, 60), Bytes(255, 120, 40), 3, 7);
    Mask shadow = Blur(Shift(dressed.coverage, 8, 8), 4);
    int left = (w - text.width) / 2, top = (h - text.height) / 2;
    DrawMask(image, shadow, left, top, Rgb{0, 0, 0}, 0.8f);
    DrawMaskWith(image, dressed.coverage, left, top, [&](int x, int y) { return dressed.colour.At(x - left, y - top); });
    return image;
}

// 04: bevelled tiles with small motifs, the kind of wall that stays readable however the
// texture matrix zooms, turns, tiles or mirrors it.
Image BevelledTiles(int w, int h) {
    Image image(w, h);
    const int tile = 64;
    std::vector<Rgb> faces = {Bytes(200, 40, 40), Bytes(230, 160, 30), Bytes(40, 150, 220), Bytes(120, 60, 190),
                              Bytes(40, 170, 90), Bytes(210, 210, 220)};
    image.Paint([&](int x, int y, float, float) {
        int tx = x / tile, ty = y / tile;
        float fx = (x % tile + 0.5f) / tile, fy = (y % tile + 0.5f) / tile;
        Rgb face = faces[(tx * 3 + ty * 5 + ((tx ^ ty) & 1) * 2) % faces.size()];
        float edge = std::min({fx, fy, 1 - fx, 1 - fy});
        const float bevel = 0.12f;
        Rgb c = face;
        if (edge < bevel) {
            // Light from the top left: the top and left bevels are lit, the others shaded.
            bool lit = (fx < bevel && fx <= fy && fx <= 1 - fy) || (fy < bevel && fy <= fx && fy <= 1 - fx);
            c = lit ? Mix(face, Bytes(255, 255, 255), 0.55f) : face * 0.4f;
            if (edge < 0.02f) c = c * 0.3f;  // the grout line
        } else {
            float cx = fx - 0.5f, cy = fy - 0.5f;
            float motif;
            switch ((tx + ty * 2) % 3) {
                case 0: motif = std::fabs(cx) + std::fabs(cy) < 0.22f ? 1.0f : 0.0f; break;                 // diamond
                case 1: motif = std::fabs(std::hypot(cx, cy) - 0.17f) < 0.05f ? 1.0f : 0.0f; break;         // ring
                default: motif = (std::fabs(cx) < 0.05f || std::fabs(cy) < 0.05f) && std::fabs(cx) < 0.25f && std::fabs(cy) < 0.25f ? 1.0f : 0.0f;  // cross
            }
            float gloss = 1.0f - 0.35f * (fx + fy) * 0.5f;
            c = Mix(face * gloss, Mix(face, Bytes(255, 255, 230), 0.7f), motif);
        }
        return c;
    });
    return image;
}

// 05: rings from two centres interfering, a colour moiré that reads on balls, walls and spheres.
Image InterferenceRings(int w, int h) {
    Image image(w, h);
    std::vector<Rgb> palette = {Bytes(255, 120, 0), Bytes(255, 230, 80), Bytes(255, 255, 255), Bytes(80, 200, 255),
                                Bytes(40, 40, 200), Bytes(160, 30, 160), Bytes(255, 120, 0)};
    image.Paint([&](int x, int y, float, float) {
        float d1 = std::hypot(x - w * 0.35f, y - h * 0.4f), d2 = std::hypot(x - w * 0.68f, y - h * 0.62f);
        float v = 0.5f + 0.25f * std::sin(d1 / 14.0f) + 0.25f * std::sin(d2 / 17.0f);
        float slow = 0.5f + 0.5f * std::sin((x + y) / 260.0f);
        return Ramp(palette, Fract(v * 0.8f + slow * 0.35f));
    });
    return image;
}

// A chrome world: deep blue sky, a white horizon, warm earth with a checkered floor.
Rgb ChromeSkyEnv(Vec3 r) {
    if (r.y >= 0) {
        Rgb sky = Mix(Bytes(200, 235, 255), Bytes(10, 40, 140), std::pow(r.y, 0.6f));
        sky = sky + Bytes(255, 255, 240) * (1.2f * Spot(r, {0.5f, 0.6f, 0.6f}, 0.12f));
        return sky + Bytes(255, 255, 255) * std::exp(-r.y * 40.0f);
    }
    float depth = -r.y;
    Rgb earth = Mix(Bytes(90, 50, 25), Bytes(230, 160, 90), std::pow(depth, 0.7f));
    float checker = FloorChecker(r, 1.5f);
    earth = earth * (0.75f + 0.25f * Mix(Rgb{0.5f, 0, 0}, Rgb{checker, 0, 0}, SmoothStep(0.05f, 0.4f, depth)).r);
    return earth + Bytes(255, 255, 255) * std::exp(-depth * 30.0f);
}

// 06: the spiked torus's reflections.
Image ChromeSky(int w, int h) { return SphereMap(w, h, ChromeSkyEnv); }

// 07: a nebula among stars that repeats seamlessly, for a backdrop that scrolls and repeats.
Image StarNebula(int w, int h) {
    Image image(w, h);
    image.Paint([&](int, int, float u, float v) {
        float n = Fbm(u * 4, v * 4, 4, 5, 17);
        float m = Fbm(u * 4 + 7.3f, v * 4 + 2.1f, 4, 4, 29);
        float cloud = SmoothStep(0.45f, 0.85f, n);
        Rgb base = Bytes(2, 2, 16);
        Rgb nebula = Mix(Bytes(120, 20, 160), Bytes(20, 140, 220), m);
        Rgb core = Bytes(255, 150, 200) * SmoothStep(0.65f, 0.9f, n);
        return base + nebula * cloud * 0.9f + core * 0.5f;
    });
    Stars(image, 700, 7, 1.0f, true);
    return image;
}

// 08: gold, lit by a studio's window lights: the rings of the first scene and the linked rings.
Image GoldStudio(int w, int h) {
    return SphereMap(w, h, [](Vec3 r) {
        Rgb c = r.y >= 0 ? Mix(Bytes(255, 220, 140), Bytes(120, 50, 10), std::pow(r.y, 0.5f))
                         : Mix(Bytes(200, 120, 40), Bytes(40, 15, 5), std::pow(-r.y, 0.5f));
        // Window lights: soft-edged rectangles in a few directions.
        auto window = [&](float ax, float ay, float sx, float sy) {
            float az = std::atan2(r.x, r.z), el = std::asin(Clamp(r.y, -1, 1));
            float dx = std::fabs(az - ax) / sx, dy = std::fabs(el - ay) / sy;
            return Clamp((1 - std::max(dx, dy)) * 8, 0, 1);
        };
        float light = window(0.6f, 0.5f, 0.25f, 0.18f) + window(-1.2f, 0.3f, 0.12f, 0.35f) + window(2.5f, 0.7f, 0.3f, 0.1f);
        c = c + Bytes(255, 250, 230) * light;
        return c + Bytes(255, 240, 200) * (0.8f * std::exp(-r.y * r.y * 200.0f));
    });
}

// 09: blue steel under a cloudy sky: the chain ring of the third scene.
Image SteelClouds(int w, int h) {
    return SphereMap(w, h, [](Vec3 r) {
        if (r.y >= 0) {
            // Clouds on a plane high above, thinning out towards the horizon.
            float el = r.y, k = 1.0f / (el + 0.12f);
            float clouds = SmoothStep(0.45f, 0.8f, Fbm(r.x * k * 1.5f + 50, r.z * k * 1.5f + 50, 1 << 20, 4, 5)) *
                           SmoothStep(0.02f, 0.25f, el);
            Rgb sky = Mix(Bytes(190, 215, 235), Bytes(40, 70, 120), std::pow(el, 0.5f));
            sky = Mix(sky, Bytes(245, 248, 255), clouds * 0.8f);
            return sky + Bytes(255, 255, 255) * (1.5f * Spot(r, {-0.4f, 0.7f, 0.6f}, 0.1f));
        }
        Rgb ground = Mix(Bytes(110, 120, 135), Bytes(20, 25, 35), std::pow(-r.y, 0.5f));
        return ground + Bytes(230, 240, 255) * std::exp(r.y * 25.0f);
    });
}

// 10: a neon grid above and below a glowing horizon: the tunnel's walls.
Image NeonGrid(int w, int h) {
    return SphereMap(w, h, [](Vec3 r) {
        float ay = std::fabs(r.y);
        Rgb c = Mix(Bytes(255, 60, 200), Bytes(10, 0, 30), std::pow(ay, 0.35f));
        if (ay > 0.02f) {
            float k = 1.0f / ay;
            float gx = Fract(r.x * k * 1.2f), gz = Fract(r.z * k * 1.2f);
            float line = std::max(Clamp(1 - std::fabs(gx - 0.5f) * 2 / 0.08f, 0, 1), Clamp(1 - std::fabs(gz - 0.5f) * 2 / 0.08f, 0, 1));
            line *= SmoothStep(0.02f, 0.2f, ay);
            c = c + (r.y < 0 ? Bytes(40, 230, 255) : Bytes(255, 70, 230)) * line;
        }
        return c + Bytes(255, 240, 255) * std::exp(-ay * 25.0f);
    });
}

// 11: ZX-style pixel art in the machine's 15 colours: a moonlit sea framed by tape-loading
// stripes; each wall of the nested boxes shows it whole.
Image PixelMoonlight(int w, int h) {
    Image image(w, h, zxPalette[1]);
    const int border = 16;
    Random random(11);
    // Loading stripes in the border, in rows of random height.
    for (int y = 0; y < h;) {
        int band = 2 + random.Below(5);
        Rgb c = random.Below(2) ? zxPalette[2] : zxPalette[5];
        for (int yy = y; yy < std::min(h, y + band); ++yy)
            for (int x = 0; x < w; ++x)
                if (x < border || x >= w - border || yy < border || yy >= h - border) image.At(x, yy) = c;
        y += band;
    }
    int left = border, top = border, right = w - border, bottom = h - border;
    int horizonY = top + (bottom - top) * 58 / 100;
    // Night sky: black above, dithered into blue towards the horizon, as the machine did it.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            float t = (y - top) / float(horizonY - top);
            const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
            bool blue = y >= horizonY || t * 16 > bayer[y & 3][x & 3] + 0.5f;
            image.At(x, y) = zxPalette[blue ? 1 : 0];
        }
    // Stars.
    for (int i = 0; i < 60; ++i) {
        int x = left + random.Below(right - left), y = top + random.Below(horizonY - top - 12);
        image.At(x, y) = zxPalette[random.Below(3) ? 14 : 7];
    }
    // The moon, with a few craters.
    int mx = left + 160, my = top + 30, mr = 18;
    for (int y = my - mr; y <= my + mr; ++y)
        for (int x = mx - mr; x <= mx + mr; ++x)
            if ((x - mx) * (x - mx) + (y - my) * (y - my) <= mr * mr) {
                bool crater = (x - mx + 6) * (x - mx + 6) + (y - my + 4) * (y - my + 4) < 16 ||
                              (x - mx - 7) * (x - mx - 7) + (y - my - 6) * (y - my - 6) < 9;
                image.At(x, y) = zxPalette[crater ? 6 : 13];
            }
    // Mountains in two layers.
    for (int x = left; x < right; ++x) {
        float fx = float(x - left);
        int far = horizonY - 14 - int(10 * std::sin(fx / 11.0f) + 7 * std::sin(fx / 5.3f + 1));
        int near = horizonY - 4 - int(8 * std::fabs(std::sin(fx / 17.0f + 2)) + 3 * std::sin(fx / 3.7f));
        for (int y = far; y < horizonY; ++y) image.At(x, y) = zxPalette[3];
        for (int y = near; y < horizonY; ++y) image.At(x, y) = zxPalette[10];
    }
    // The moon's path on the sea: dashes that widen towards the viewer.
    for (int y = horizonY; y < bottom; ++y) {
        int row = y - horizonY;
        if (row % 2 == 1) continue;
        // Wave crests: short cyan dashes scattered over the water.
        for (int x = left; x < right; ++x)
            if (Hash01(x / 6, row, 5) < 0.18f && (x % 6) < 4) image.At(x, y) = zxPalette[5];
        // The moon's glitter path, widening towards the viewer.
        int half = 3 + row / 2 + random.Below(3);
        int shift = random.Below(5) - 2;
        for (int x = mx - half + shift; x <= mx + half + shift; ++x)
            if (x >= left && x < right && Hash01(x / 3, row, 9) < 0.75f) image.At(x, y) = zxPalette[row % 4 ? 13 : 14];
    }
    // Title in blocky letters, with a drop shadow.
    Mask title = PixelLettering("TARNIS", 16);
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < title.height; ++y)
            for (int x = 0; x < title.width; ++x)
                if (title.At(x, y) > 0) {
                    int px = left + 10 + x + (pass ? 0 : 1), py = top + 8 + y + (pass ? 0 : 1);
                    image.At(px, py) = pass ? (y < title.height / 2 ? zxPalette[13] : zxPalette[9]) : zxPalette[2];
                }
    return image;
}

// 12: a kaleidoscope of plasma in eight mirrored segments, for the swirling backdrop.
Image Kaleidoscope(int w, int h) {
    Image image(w, h);
    std::vector<Rgb> palette = {Bytes(10, 0, 40),   Bytes(0, 90, 200),  Bytes(0, 230, 200), Bytes(250, 250, 120),
                                Bytes(255, 80, 40), Bytes(170, 0, 120), Bytes(10, 0, 40)};
    image.Paint([&](int, int, float u, float v) {
        float x = u - 0.5f, y = v - 0.5f;
        float radius = std::hypot(x, y), angle = std::atan2(y, x);
        float segment = 2 * pi / 8;
        float a = std::fmod(angle + 2 * pi, segment);
        if (a > segment / 2) a = segment - a;  // mirror within the segment
        float fx = radius * std::cos(a) * 10, fy = radius * std::sin(a) * 10;
        float value = std::sin(fx * 2.1f) + std::sin(fy * 3.3f + fx) + std::sin(radius * 26.0f) + std::cos(fx * fy * 1.5f);
        Rgb c = Ramp(palette, Fract(value * 0.22f + radius * 0.8f));
        return c * (1.0f - 0.35f * SmoothStep(0.45f, 0.72f, radius));
    });
    return image;
}

// A retro sunset: sky from violet to gold, a striped sun, a violet grid floor.
Rgb SunsetEnv(Vec3 r) {
    if (r.y >= 0) {
        Rgb sky = RampAt({{0.0f, Bytes(255, 200, 120)}, {0.15f, Bytes(255, 90, 120)}, {0.5f, Bytes(120, 30, 140)},
                          {1.0f, Bytes(20, 5, 50)}},
                         r.y);
        Vec3 sunDir = Normalize({0.0f, 0.18f, 1.0f});
        float angle = std::acos(Clamp(Dot(r, sunDir), -1, 1));
        bool gap = r.y < 0.2f && std::sin(r.y * 160.0f) > 1.0f - 1.6f * (0.2f - r.y) / 0.2f;
        float disc = angle < 0.38f && !gap ? 1.0f : 0.0f;
        Rgb sun = Mix(Bytes(255, 90, 160), Bytes(255, 245, 150), Clamp((r.y - 0.0f) / 0.5f, 0, 1));
        return Mix(sky, sun, disc) + Bytes(255, 120, 160) * (0.4f * std::exp(-angle * angle * 6));
    }
    float ay = -r.y, k = 1.0f / ay;
    float gx = Fract(r.x * k * 1.5f), gz = Fract(r.z * k * 1.5f);
    float line = std::max(Clamp(1 - std::fabs(gx - 0.5f) * 2 / 0.1f, 0, 1), Clamp(1 - std::fabs(gz - 0.5f) * 2 / 0.1f, 0, 1));
    Rgb ground = Mix(Bytes(60, 10, 90), Bytes(15, 0, 30), std::pow(ay, 0.5f));
    ground = ground + Bytes(255, 80, 220) * (line * SmoothStep(0.03f, 0.25f, ay));
    return ground + Bytes(255, 220, 200) * std::exp(-ay * 30.0f);
}

// 13: the heart's reflections and, flat, the backdrop behind it.
Image StripedSunset(int w, int h) { return SphereMap(w, h, SunsetEnv); }

// 14: looking down a checkered tunnel towards a light, for the picture that opens out from its
// centre and closes in on it again: the centre is a smooth glow at any zoom.
Image TunnelOfLight(int w, int h) {
    Image image(w, h);
    const int samples = 3;
    image.Paint([&](int x, int y, float, float) {
        Rgb sum;
        for (int sy = 0; sy < samples; ++sy)
            for (int sx = 0; sx < samples; ++sx) {
                float px = (x + (sx + 0.5f) / samples - w * 0.5f) / (h * 0.5f);
                float py = (y + (sy + 0.5f) / samples - h * 0.5f) / (h * 0.5f);
                float radius = std::hypot(px, py), angle = std::atan2(py, px);
                float depth = 0.35f / std::max(radius, 1e-4f);
                float twist = angle / (2 * pi) * 24 + depth * 2.0f;
                float checker = ((int(std::floor(twist)) + int(std::floor(depth * 6))) & 1) ? 1.0f : 0.0f;
                Rgb a = Hsv(0.55f + depth * 0.09f, 0.75f, 1.0f), b = Hsv(0.62f + depth * 0.09f, 0.9f, 0.22f);
                // A bright rim on every ring makes the depth read.
                float rim = std::pow(1 - Fract(depth * 6), 12.0f);
                Rgb wall = Mix(b, a, checker) + Bytes(255, 255, 255) * (0.5f * rim);
                float fog = SmoothStep(0.9f, 4.5f, depth);
                Rgb light = Mix(Bytes(255, 180, 230), Bytes(255, 255, 240), SmoothStep(4.0f, 14.0f, depth));
                sum = sum + Mix(wall, light, fog);
            }
        return sum * (1.0f / (samples * samples));
    });
    return image;
}

// 15: a sunburst sky: as the lattice torus's sphere map it shines, as the backdrop it turns.
Image Sunburst(int w, int h) {
    return SphereMap(w, h, [](Vec3 r) {
        // Rays around the direction towards the viewer (the map's centre).
        float angle = std::atan2(r.y, r.x);
        float fromCentre = std::acos(Clamp(r.z, -1, 1));
        float ray = 0.5f + 0.5f * std::cos(angle * 16);
        ray = SmoothStep(0.3f, 0.7f, ray);
        Rgb a = Mix(Bytes(255, 230, 80), Bytes(230, 40, 20), SmoothStep(0.2f, 2.4f, fromCentre));
        Rgb b = Mix(Bytes(255, 120, 30), Bytes(90, 0, 60), SmoothStep(0.2f, 2.4f, fromCentre));
        Rgb c = Mix(b, a, ray);
        return c + Bytes(255, 255, 230) * std::exp(-fromCentre * fromCentre * 12);
    });
}

// 16: copper bars, the raster effect of the old machines, for the green panel.
Image CopperBars(int w, int h) {
    Image image(w, h, Bytes(5, 5, 15));
    for (int bar = 0; bar < 6; ++bar) {
        Rgb hue = Hsv(0.08f + bar * 0.16f, 0.8f, 1);
        for (int x = 0; x < w; ++x) {
            float centre = h * (0.15f + bar * 0.14f) + 12 * std::sin(x / 30.0f + bar * 1.1f);
            for (int y = 0; y < h; ++y) {
                float d = std::fabs(y + 0.5f - centre) / 11.0f;
                if (d >= 1) continue;
                float shade = 1 - d * d;
                Rgb c = Mix(hue * shade, Bytes(255, 255, 255), std::pow(shade, 8.0f) * 0.8f);
                image.At(x, y) = Mix(image.At(x, y), c, SmoothStep(0.0f, 0.3f, shade));
            }
        }
    }
    // Raster lines.
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; ++x) image.At(x, y) = image.At(x, y) * 0.82f;
    return image;
}

// 17: shaded balls riding a sine wave, the vector bobs of the cyan panel.
Image VectorBobs(int w, int h) {
    Image image(w, h);
    image.Paint([](int, int, float, float v) { return Mix(Bytes(0, 10, 40), Bytes(40, 0, 60), v); });
    struct Bob {
        float x, y, z;
        Rgb colour;
    };
    std::vector<Bob> bobs;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 12; ++col) {
            float z = row * 0.3f;
            bobs.push_back({w * (0.07f + col * 0.078f) + row * 8, h * (0.3f + row * 0.13f) + 22 * std::sin(col * 0.6f + row),
                            z, Hsv(0.5f + row * 0.12f + col * 0.01f, 0.7f, 1)});
        }
    // Far rows first (painter's order).
    for (int i = int(bobs.size()) - 1; i >= 0; --i) {
        const Bob& b = bobs[i];
        float radius = 13 - b.z * 4;
        for (int y = int(b.y - radius) - 1; y <= int(b.y + radius) + 1; ++y)
            for (int x = int(b.x - radius) - 1; x <= int(b.x + radius) + 1; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                float dx = (x + 0.5f - b.x) / radius, dy = (y + 0.5f - b.y) / radius, d2 = dx * dx + dy * dy;
                float cover = Clamp((1 - std::sqrt(d2)) * radius, 0, 1);
                if (cover <= 0) continue;
                float nz = std::sqrt(std::max(0.0f, 1 - d2));
                Vec3 light = Normalize({-0.5f, -0.6f, 0.8f});
                float diffuse = Clamp(Dot({dx, dy, nz}, light), 0, 1);
                float specular = std::pow(diffuse, 30.0f);
                Rgb c = b.colour * (0.2f + 0.8f * diffuse) + Bytes(255, 255, 255) * specular;
                image.At(x, y) = Mix(image.At(x, y), c, cover);
            }
    }
    return image;
}

// 18/19: a small badge with rainbow stripes, for the fourth-last scene's lower-left overlay.
Overlay Badge48K(int w, int h) {
    Mask body(w, h);
    FillRoundRect(body, 8, 8, w - 8, h - 8, 22);
    Image colour(w, h);
    colour.Paint([&](int x, int y, float, float v) {
        Rgb c = Mix(Bytes(90, 90, 100), Bytes(45, 45, 55), v);
        // Diagonal stripes on the right: red, yellow, green, cyan.
        float diagonal = x + (h - y) * 0.9f - w * 0.62f;
        int stripe = int(std::floor(diagonal / 20));
        const Rgb stripes[4] = {zxPalette[9], zxPalette[13], zxPalette[11], zxPalette[12]};
        if (stripe >= 0 && stripe < 4) c = stripes[stripe];
        return c;
    });
    // A light rim around the body.
    Mask inner(w, h);
    FillRoundRect(inner, 12, 12, w - 12, h - 12, 18);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) colour.At(x, y) = Mix(Bytes(230, 230, 240), colour.At(x, y), inner.At(x, y));
    Mask text = TrimMask(LetteringToFit("48K", Font::SansBoldOblique, int(w * 0.5f), h - 40), 2);
    Mask shadow = Shift(text, 3, 3);
    int left = 28, top = (h - text.height) / 2;
    DrawMask(colour, shadow, left, top, Bytes(20, 20, 30), 0.8f);
    DrawMaskWith(colour, text, left, top, [&](int, int y) { return Mix(Bytes(255, 255, 255), Bytes(190, 200, 230), (y - top) / float(text.height)); });
    return MakeOverlay(colour, body);
}

// Lettering in chrome as an overlay pair, centred in the frame.
Overlay ChromeTitle(const std::string& text, Font font, int w, int h, Rgb outline, Rgb glow) {
    Mask letters = TrimMask(LetteringToFit(text, font, w - 40, h - 28), 0);
    Mask framed = Centred(letters, w, h);
    Dressed dressed = ChromeLettering(framed, outline, glow, 3, 5);
    return MakeOverlay(dressed.colour, dressed.coverage);
}

// 20/21: "OLD SCHOOL" in chrome with an orange glow, bobbing in the fourth scene.
Overlay OldSchool(int w, int h) { return ChromeTitle("OLD SCHOOL", Font::SansBoldOblique, w, h, Bytes(20, 20, 90), Bytes(255, 140, 30)); }

// 22/23: "GREETINGS!" in chrome with a cyan glow, the sixth scene's first floating overlay.
Overlay Greetings(int w, int h) { return ChromeTitle("GREETINGS!", Font::SansBold, w, h, Bytes(60, 10, 80), Bytes(60, 220, 255)); }

// 24/25: a parade of pixel-art sprites in the machine's bright colours, the sixth scene's
// second overlay.
Overlay SpriteParade(int w, int h) {
    Image colour(w, h);
    Mask coverage(w, h);
    const std::vector<std::pair<char, Rgb>> keys = {{'R', zxPalette[9]},  {'W', zxPalette[14]}, {'G', zxPalette[11]},
                                                    {'Y', zxPalette[13]}, {'C', zxPalette[12]}, {'B', zxPalette[8]},
                                                    {'M', zxPalette[10]}, {'w', zxPalette[7]},  {'r', zxPalette[2]}};
    const Sprite sprites[5] = {
        {{"..RRR...RRR..", ".RRRRR.RRRRR.", "RRWWRRRRRRRRR", "RWWRRRRRRRRRR", "RRRRRRRRRRRRR", ".RRRRRRRRRRR.",
          "..RRRRRRRRR..", "...RRRRRRR...", "....RRRRR....", ".....RRR.....", "......R......"}},
        {{"...G.....G...", "....G...G....", "...GGGGGGG...", "..GGYGGGYGG..", ".GGGGGGGGGGG.", "GGGGGGGGGGGGG",
          "G.GGGGGGGGG.G", "G.G.......G.G", "...GG...GG...", "..GG.....GG.."}},
        {{"....CCCCC....", "..CCCCCCCCC..", ".CCCCCCCCCCC.", ".CWWCCCCWWCC.", ".CWBCCCCWBCC.", "CCCCCCCCCCCCC",
          "CCCCCCCCCCCCC", "CCCCCCCCCCCCC", "CCCCCCCCCCCCC", "CC.CCC.CCC.CC", "C...C...C...C"}},
        {{"......W......", ".....WWW.....", "....WWBWW....", "....WBBBW....", "....WWBWW....", "....WWWWW....",
          "....WWWWW....", "...RWWWWWR...", "..RRWWWWWRR..", "..RR.YYY.RR..", ".....YRY.....", "......Y......"}},
        {{"......Y......", ".....YYY.....", ".....YYY.....", "YYYYYYYYYYYYY", ".YYYYMYMYYYY.", "..YYYYYYYYY..",
          "...YYYYYYY...", "..YYYY.YYYY..", "..YYY...YYY..", ".YY.......YY.", ".Y.........Y."}},
    };
    const int scale = 6;
    for (int i = 0; i < 5; ++i) {
        int spriteW = 13 * scale, spriteH = int(sprites[i].rows.size()) * scale;
        int cx = int(w * (i + 0.5f) / 5), left = cx - spriteW / 2, top = (h - spriteH) / 2 + (i % 2 ? -6 : 6);
        // A blue outline one pixel of the art wide, then the sprite over it.
        Image art(w, h);
        Mask artCoverage(w, h);
        DrawSprite(art, artCoverage, sprites[i], left, top, scale, keys);
        Mask outline = Dilate(artCoverage, scale);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (outline.At(x, y) > 0 && coverage.At(x, y) == 0) {
                    colour.At(x, y) = zxPalette[1];
                    coverage.At(x, y) = outline.At(x, y);
                }
                if (artCoverage.At(x, y) > 0) {
                    colour.At(x, y) = art.At(x, y);
                    coverage.At(x, y) = 1;
                }
            }
    }
    return MakeOverlay(colour, coverage);
}

// 26: the closing picture: "THE END" in chrome over a striped sunset and a grid floor.
Image TheEnd(int w, int h) {
    Image image(w, h);
    float horizon = 0.62f;
    image.Paint([&](int, int, float u, float v) {
        if (v < horizon) {
            Rgb sky = RampAt({{0.0f, Bytes(15, 5, 45)}, {0.55f, Bytes(120, 30, 130)}, {0.85f, Bytes(255, 90, 110)},
                              {1.0f, Bytes(255, 190, 120)}},
                             v / horizon);
            float dx = u - 0.5f, dy = v - horizon * 0.8f, d = std::hypot(dx, dy);
            bool gap = v > horizon * 0.62f && std::sin(v * 150.0f) > 1.0f - 1.8f * (v - horizon * 0.62f) / (horizon * 0.38f);
            if (d < 0.22f && !gap) sky = Mix(Bytes(255, 240, 120), Bytes(255, 60, 130), (v - horizon * 0.58f) / (horizon * 0.42f));
            return sky + Bytes(255, 120, 150) * (0.3f * std::exp(-d * d * 14));
        }
        float depth = (v - horizon) / (1 - horizon), z = 1.0f / std::max(depth, 0.01f);
        float gx = Fract((u - 0.5f) * z * 3), gz = Fract(z * 1.5f);
        float line = std::max(Clamp(1 - std::fabs(gx - 0.5f) * 2 / (0.06f * z), 0, 1), Clamp(1 - std::fabs(gz - 0.5f) * 2 / 0.12f, 0, 1));
        Rgb ground = Mix(Bytes(40, 0, 60), Bytes(10, 0, 25), depth);
        ground = ground + Bytes(255, 80, 220) * (line * SmoothStep(0.0f, 0.2f, depth));
        return ground + Bytes(255, 200, 200) * std::exp(-depth * 25);
    });
    // Mountains on the horizon.
    for (int x = 0; x < w; ++x) {
        float fx = x / float(w);
        int peak = int(h * horizon - h * (0.05f + 0.04f * std::sin(fx * 17) + 0.025f * std::sin(fx * 41 + 1)));
        for (int y = peak; y < int(h * horizon); ++y) image.At(x, y) = Mix(Bytes(30, 0, 50), Bytes(70, 10, 90), (y - peak) / float(h * horizon - peak + 1));
    }
    // Stars only in the upper sky, above the sun's glow and the mountains.
    Image stars(w, int(h * 0.4f));
    Stars(stars, 70, 26, 0.8f, false);
    for (int y = 0; y < stars.height; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = image.At(x, y) + stars.At(x, y) * (1 - y / float(stars.height));
    Mask letters = TrimMask(LetteringToFit("THE END", Font::SansBoldOblique, w - 60, h / 4), 28);
    Dressed dressed = ChromeLettering(letters, Bytes(10, 10, 60), Bytes(255, 200, 90), 4, 8);
    int left = (w - letters.width) / 2, top = int(h * 0.12f) - 16;
    DrawMask(image, Blur(Shift(dressed.coverage, 7, 7), 4), left, top, Rgb{0, 0, 0}, 0.7f);
    DrawMaskWith(image, dressed.coverage, left, top, [&](int x, int y) { return dressed.colour.At(x - left, y - top); });
    Mask thanks = TrimMask(LetteringToFit("thanks for watching", Font::SansBold, w / 2, 28), 3);
    int tl = (w - thanks.width) / 2, tt = int(h * 0.86f);
    DrawMask(image, Blur(Dilate(thanks, 2), 2), tl, tt, Bytes(20, 0, 40), 0.9f);
    DrawMask(image, thanks, tl, tt, Bytes(255, 230, 250));
    return image;
}

// 27: a bright, seamless shimmer of soft diamonds: multiplied over the closing picture while it
// zooms and turns, it adds sparkle and never darkens the picture much.
Image Shimmer(int w, int h) {
    Image image(w, h);
    image.Paint([](int, int, float u, float v) {
        float a = std::cos(2 * pi * 4 * (u + v)), b = std::cos(2 * pi * 4 * (u - v));
        float diamonds = 0.5f + 0.25f * (a + b);
        float sparkle = std::pow(0.5f + 0.5f * std::cos(2 * pi * 8 * u) * std::cos(2 * pi * 8 * v), 6.0f);
        Rgb tint = Mix(Bytes(200, 225, 255), Bytes(255, 235, 210), 0.5f + 0.5f * std::sin(2 * pi * 2 * u));
        float level = 0.72f + 0.22f * diamonds + 0.06f * sparkle;
        return Mix(tint, Bytes(255, 255, 255), sparkle * 0.5f) * level;
    });
    return image;
}

// ---- writing ----------------------------------------------------------------------------

using PaintPicture = Image (*)(int, int);
using PaintOverlay = Overlay (*)(int, int);

PaintPicture PictureFor(int file) {
    switch (file) {
        case 1: return ChromeHorizon;
        case 2: return Plasma;
        case 3: return TitleScroller;
        case 4: return BevelledTiles;
        case 5: return InterferenceRings;
        case 6: return ChromeSky;
        case 7: return StarNebula;
        case 8: return GoldStudio;
        case 9: return SteelClouds;
        case 10: return NeonGrid;
        case 11: return PixelMoonlight;
        case 12: return Kaleidoscope;
        case 13: return StripedSunset;
        case 14: return TunnelOfLight;
        case 15: return Sunburst;
        case 16: return CopperBars;
        case 17: return VectorBobs;
        case 26: return TheEnd;
        case 27: return Shimmer;
        default: return nullptr;
    }
}

PaintOverlay OverlayFor(int pictureFile) {
    switch (pictureFile) {
        case 18: return Badge48K;
        case 20: return OldSchool;
        case 22: return Greetings;
        case 24: return SpriteParade;
        default: return nullptr;
    }
}

std::string DataPath(const std::string& root, int file) {
    char name[32];
    std::snprintf(name, sizeof name, "/data/%02d.jpg", file);
    return root + name;
}

bool Write(const std::string& root, const PictureEntry& entry, const Image& image) {
    if (image.width != entry.width || image.height != entry.height) {
        std::fprintf(stderr, "pictures: %02d painted at %dx%d, the table says %dx%d\n", entry.file, image.width, image.height,
                     entry.width, entry.height);
        return false;
    }
    std::string path = DataPath(root, entry.file);
    long size = WriteJpeg(path, image, jpegQuality);
    if (size < 0) return CannotWrite(path);
    if (size > maxJpegBytes) {
        std::fprintf(stderr, "pictures: %s is %ld bytes, over the %ld limit\n", path.c_str(), size, maxJpegBytes);
        return false;
    }
    char about[160];
    std::snprintf(about, sizeof about, "%dx%d  %ld bytes  (%s)", image.width, image.height, size, entry.title);
    SayWritten(path, about);
    return true;
}

// The contact sheet: every written file decoded back, in a grid, each with its number.
bool WriteContactSheet(const std::string& root) {
    const int columns = 6, cellW = 200, cellH = 178, thumbW = 184, thumbH = 138;
    int rows = (pictureCount + columns - 1) / columns;
    Image sheet(columns * cellW, rows * cellH, Bytes(24, 24, 30));
    for (int i = 0; i < pictureCount; ++i) {
        Image picture;
        if (!ReadJpeg(DataPath(root, pictureTable[i].file), picture)) {
            std::fprintf(stderr, "pictures: cannot read back %s\n", DataPath(root, pictureTable[i].file).c_str());
            return false;
        }
        float scale = std::min(float(thumbW) / picture.width, float(thumbH) / picture.height);
        int tw = std::max(1, int(picture.width * scale)), th = std::max(1, int(picture.height * scale));
        Image thumb = Resize(picture, tw, th);
        int cellX = (i % columns) * cellW, cellY = (i / columns) * cellH;
        int left = cellX + (cellW - tw) / 2, top = cellY + 8 + (thumbH - th) / 2;
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) sheet.At(left + x, top + y) = thumb.At(x, y);
        char label[96];
        std::snprintf(label, sizeof label, "%02d  %s", pictureTable[i].file, pictureTable[i].title);
        Mask text = TrimMask(LetteringToFit(label, Font::SansCondensed, cellW - 12, 16), 1);
        DrawMask(sheet, text, cellX + (cellW - text.width) / 2, cellY + thumbH + 14, Bytes(220, 220, 230));
    }
    return WriteGeneratedPng(root + "/docs/pictures.png", sheet);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    const PictureEntry* byFile[pictureCount + 1] = {};
    for (const PictureEntry& entry : pictureTable) byFile[entry.file] = &entry;
    for (const PictureEntry& entry : pictureTable) {
        if (PaintPicture paint = PictureFor(entry.file)) {
            if (!Write(root, entry, paint(entry.width, entry.height))) return 1;
        } else if (PaintOverlay paint = OverlayFor(entry.file)) {
            Overlay overlay = paint(entry.width, entry.height);
            if (!Write(root, entry, overlay.picture) || !Write(root, *byFile[entry.partner], overlay.mask)) return 1;
        }
    }
    return WriteContactSheet(root) ? 0 : 1;
}
