// LauncherArt — paints the launcher's pictures and the program's icon as lossless PNGs in
// data/launcher/: the card background (354x181, on pure blue, the launcher's transparent
// colour), the GO! picture (47x38), the e-mail picture (112x17) and the checkered ball icon
// at 48x48 and 32x32; and the desktop's icons in desktop/icons/: the same ball at 128 and 256
// pixels and drawn as vectors (SVG) for any size.
// Usage: tarnis-launcher-art <repository root>. Depends on Canvas, Lettering,
// engine/Contact.h (the address) and GeneratedFile.
#include "Canvas.h"
#include "Contact.h"
#include "GeneratedFile.h"
#include "Lettering.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

const Rgb pureBlue = Bytes(0, 0, 255);  // the launcher's transparent colour; must stay exact
const Rgb letteringColour = Bytes(255, 226, 232);
const Rgb glowColour = Bytes(235, 20, 20);

// Crumpled leather: creases from ridged noise, lit from the top left as a relief.
float LeatherHeight(float x, float y, uint32_t seed) {
    float n = Fbm(x / 38.0f, y / 38.0f, 1 << 16, 5, seed);
    float ridges = 1 - std::fabs(2 * n - 1);
    return ridges * ridges + 0.3f * Fbm(x / 6.0f, y / 6.0f, 1 << 16, 2, seed + 7);
}

Rgb Leather(float x, float y, Rgb base, uint32_t seed) {
    float h = LeatherHeight(x, y, seed);
    float dx = LeatherHeight(x + 1, y, seed) - h, dy = LeatherHeight(x, y + 1, seed) - h;
    float light = Clamp(0.5f - 2.2f * (dx + dy), 0, 1);  // light comes from the top left
    return base * (0.65f + 0.7f * light) + Rgb{0.02f, 0.02f, 0.02f} * h;
}

// Lettering with a red glow laid onto the picture at (left, top) = the mask's corner.
void GlowLettering(Image& image, const Mask& text, int left, int top) {
    Mask glow = Blur(Dilate(text, 1), 3);
    for (float& v : glow.values) v = Clamp(v * 1.8f, 0, 0.95f);
    DrawMask(image, glow, left, top, glowColour);
    DrawMask(image, text, left, top, letteringColour);
}

// Places text centred on (cx, cy) (the ink's centre) with room for the glow.
void GlowText(Image& image, const std::string& text, Font font, int size, float cx, float cy) {
    Mask mask = TrimMask(Lettering(text, font, size), 6);
    GlowLettering(image, mask, int(std::lround(cx - mask.width / 2.0f)), int(std::lround(cy - mask.height / 2.0f)));
}

Image Background() {
    const int w = 354, h = 181;
    Image image(w, h, pureBlue);
    // The card's outline: a rounded rectangle, its top left corner folded over along x + y = fold.
    Mask card(w, h);
    FillRoundRect(card, 3, 3, w - 3, h - 3, 16);
    const float fold = 46;
    // Cut edges are hard: the transparent colour keys pixels exactly, so a blended rim would
    // show as a blue fringe.
    auto onCard = [&](int x, int y) { return card.At(x, y) >= 0.5f && x + y + 1 > fold; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (onCard(x, y)) image.At(x, y) = Leather(float(x), float(y), Bytes(62, 60, 62), 41);

    // A thin light frame inset from the edge, following the fold.
    Mask frame(w, h), inside(w, h);
    FillRoundRect(frame, 8, 8, w - 8, h - 8, 11);
    FillRoundRect(inside, 9.6f, 9.6f, w - 9.6f, h - 9.6f, 9.4f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float ring = Clamp(frame.At(x, y) - inside.At(x, y), 0, 1);
            float d = x + y + 0.5f - (fold + 8);  // the frame's own diagonal past the fold
            float diagonal = Clamp(1 - std::fabs(d) / 1.1f, 0, 1) * (inside.At(x, y) > 0 ? 1.0f : 0.0f);
            float a = std::max(ring * (d > 0 ? 1.0f : 0.0f), diagonal);
            if (onCard(x, y) && a > 0) image.At(x, y) = Mix(image.At(x, y), Bytes(215, 212, 208), a);
        }

    // The page curl: the folded corner lies on the card as a lighter, rounded flap with a
    // shadow beside it.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!onCard(x, y)) continue;
            float s = x + y + 1 - fold;                       // distance from the fold, along the diagonal
            bool flap = x < fold && y < fold && s < fold * 0.9f && std::fabs(float(x - y)) < fold - s * 0.35f;
            if (flap) {
                float across = s / (fold * 0.9f);
                float curl = std::sin(across * pi * 0.9f + 0.25f);  // lit like a rolled sheet
                image.At(x, y) = Mix(Bytes(70, 68, 72), Bytes(185, 182, 186), Clamp(curl, 0, 1));
                if (s < 1.5f) image.At(x, y) = Bytes(40, 38, 40);
            } else {
                float edge = std::fabs(float(x - y)) - (fold - s * 0.35f);
                float shadow = (x < fold + 10 && y < fold + 10 && s < fold) ? Clamp(1 - std::max(edge, s - fold * 0.9f) / 6, 0, 1) : 0;
                image.At(x, y) = image.At(x, y) * (1 - 0.5f * shadow);
            }
        }

    // The lettering.
    GlowText(image, "TARNIS", Font::SansBoldOblique, 38, w / 2.0f, 31);
    GlowText(image, "Old School Style", Font::SerifBoldItalic, 16, w / 2.0f, 60);
    GlowText(image, "it's my 1-st demo on PC...", Font::SansBoldOblique, 14, w / 2.0f + 6, 91);
    Mask fullscreen = TrimMask(Lettering("fullscreen", Font::SansBold, 12), 6);
    GlowLettering(image, fullscreen, 48 - 6, 130 - fullscreen.height / 2);
    GlowText(image, "GO!", Font::SansBoldOblique, 24, 271 + 47 / 2.0f, 109 + 38 / 2.0f);
    Mask email = TrimMask(LetteringToFit(authorEmail, Font::SansCondensed, 108, 14), 6);
    GlowLettering(image, email, 9 + 56 - email.width / 2, 156 + 8 - email.height / 2);
    // A sunken well where the check box sits.
    for (int y = 122; y < 139; ++y)
        for (int x = 28; x < 45; ++x) image.At(x, y) = image.At(x, y) * 0.55f;
    // Glow that spills past the card's edge would tint the transparent surround into a speck.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!onCard(x, y)) image.At(x, y) = pureBlue;
    return image;
}

// A dark red textured patch like the card's leather, for the GO! and e-mail pictures.
Image RedPatch(int w, int h, uint32_t seed) {
    Image image(w, h);
    image.Paint([&](int x, int y, float, float) { return Leather(float(x), float(y), Bytes(120, 18, 20), seed); });
    return image;
}

Image GoPicture() {
    const int w = 47, h = 38;
    Image image = RedPatch(w, h, 77);
    Mask text = TrimMask(LetteringToFit("GO!", Font::SansBoldOblique, w - 2, h + 6), 0);
    int left = (w - text.width) / 2, top = (h - text.height) / 2;
    DrawMask(image, Blur(Shift(text, 2, 2), 1), left, top, Bytes(20, 0, 0), 0.9f);
    // Silver: bright at the top, a darker band just under the middle, bright again.
    DrawMaskWith(image, text, left, top, [&](int, int y) {
        float v = (y - top) / float(std::max(1, text.height - 1));
        float level = v < 0.5f ? 1.0f - 0.25f * v : 0.62f + 0.38f * (v - 0.5f) * 2;
        return Rgb{level, level, level * 1.02f};
    });
    return image;
}

Image EmailPicture() {
    const int w = 112, h = 17;
    Image image = RedPatch(w, h, 91);
    Mask text = TrimMask(LetteringToFit(authorEmail, Font::SansCondensed, w - 4, 14), 0);
    int left = (w - text.width) / 2, top = 2;
    DrawMask(image, text, left, top, Bytes(255, 255, 255));
    // Underlined like a link.
    for (int x = left; x < left + text.width; ++x) image.At(x, std::min(h - 2, top + text.height + 1)) = Bytes(235, 235, 255);
    return image;
}

// A shaded ball with a black-and-white checkerboard on a white ground.
Image CheckeredBall(int size) {
    Image image(size, size, Bytes(255, 255, 255));
    const int samples = 4;
    float radius = size * 0.44f, cx = size * 0.5f, cy = size * 0.5f;
    image.Paint([&](int x, int y, float, float) {
        Rgb sum;
        for (int sy = 0; sy < samples; ++sy)
            for (int sx = 0; sx < samples; ++sx) {
                float dx = (x + (sx + 0.5f) / samples - cx) / radius, dy = (y + (sy + 0.5f) / samples - cy) / radius;
                float d2 = dx * dx + dy * dy;
                if (d2 >= 1) {
                    // A soft grey shadow under the ball, towards the bottom right.
                    float sdx = dx - 0.12f, sdy = dy - 0.16f;
                    float shade = Clamp(1.15f - std::sqrt(sdx * sdx + sdy * sdy), 0, 1) * 0.35f;
                    sum = sum + Bytes(255, 255, 255) * (1 - shade);
                    continue;
                }
                float dz = std::sqrt(1 - d2);
                // Tilted so the checkerboard's pole shows: rotate the normal about x by 25 degrees.
                float tilt = 0.44f, ny = dy * std::cos(tilt) - dz * std::sin(tilt), nz = dy * std::sin(tilt) + dz * std::cos(tilt);
                float longitude = std::atan2(dx, nz), latitude = std::asin(Clamp(ny, -1, 1));
                bool white = ((int(std::floor(longitude / (pi / 6))) + int(std::floor(latitude / (pi / 6)))) & 1) == 0;
                float diffuse = Clamp(-0.45f * dx - 0.55f * dy + 0.7f * dz, 0, 1);
                float specular = std::pow(Clamp(-0.35f * dx - 0.45f * dy + 0.82f * dz, 0, 1), 40.0f);
                float base = white ? 0.95f : 0.08f;
                float level = base * (0.3f + 0.7f * diffuse) + 0.8f * specular;
                sum = sum + Rgb{level, level, level};
            }
        return sum * (1.0f / (samples * samples));
    });
    return image;
}

// The checkered ball as vectors: the same tilted globe, its patches outlined on the sphere and
// projected (the parts behind the outline pressed onto it), then shaded by two gradients.
std::string CheckeredBallSvg() {
    const float size = 256, radius = size * 0.44f, cx = size * 0.5f, cy = size * 0.5f, tilt = 0.44f;
    auto project = [&](float longitude, float latitude, float& x, float& y) {
        float nx = std::cos(latitude) * std::sin(longitude), ny = std::sin(latitude);
        float nz = std::cos(latitude) * std::cos(longitude);
        float dx = nx, dy = ny * std::cos(tilt) + nz * std::sin(tilt), dz = nz * std::cos(tilt) - ny * std::sin(tilt);
        if (dz < 0) {
            float len = std::max(std::sqrt(dx * dx + dy * dy), 1e-6f);
            dx /= len;
            dy /= len;
        }
        x = cx + dx * radius;
        y = cy + dy * radius;
        return dz >= 0;
    };
    char buf[256];
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
                      "<defs>\n"
                      "<clipPath id=\"ball\"><circle cx=\"128\" cy=\"128\" r=\"112.64\"/></clipPath>\n"
                      "<radialGradient id=\"shade\" cx=\"0.3\" cy=\"0.25\" r=\"0.85\">"
                      "<stop offset=\"0\" stop-color=\"#000\" stop-opacity=\"0\"/>"
                      "<stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0.7\"/></radialGradient>\n"
                      "<radialGradient id=\"gloss\" cx=\"0.35\" cy=\"0.3\" r=\"0.22\">"
                      "<stop offset=\"0\" stop-color=\"#fff\" stop-opacity=\"0.85\"/>"
                      "<stop offset=\"1\" stop-color=\"#fff\" stop-opacity=\"0\"/></radialGradient>\n"
                      "<radialGradient id=\"shadow\"><stop offset=\"0.6\" stop-color=\"#000\" stop-opacity=\"0.3\"/>"
                      "<stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0\"/></radialGradient>\n"
                      "</defs>\n"
                      "<rect width=\"256\" height=\"256\" fill=\"#fff\"/>\n";
    std::snprintf(buf, sizeof buf, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" fill=\"url(#shadow)\"/>\n",
                  cx + 0.12f * radius, cy + 0.16f * radius, 1.15f * radius);
    svg += buf;
    svg += "<g clip-path=\"url(#ball)\">\n<circle cx=\"128\" cy=\"128\" r=\"112.64\" fill=\"#f2f2f2\"/>\n";
    const int steps = 12;
    const float band = pi / 6;
    for (int lat = -3; lat < 3; ++lat)
        for (int lon = -6; lon < 6; ++lon) {
            if (((lon + lat) & 1) == 0) continue;  // white patches are the ground
            // The patch's outline: four edges walked in turn.
            std::string path;
            bool visible = false;
            for (int edge = 0; edge < 4; ++edge)
                for (int k = 0; k < steps; ++k) {
                    float t = float(k) / steps, u, v;
                    switch (edge) {
                    case 0: u = t, v = 0; break;
                    case 1: u = 1, v = t; break;
                    case 2: u = 1 - t, v = 1; break;
                    default: u = 0, v = 1 - t; break;
                    }
                    float x, y;
                    visible |= project((lon + u) * band, (lat + v) * band, x, y);
                    std::snprintf(buf, sizeof buf, "%s%.2f %.2f", path.empty() ? "M" : " L", x, y);
                    path += buf;
                }
            if (visible) svg += "<path d=\"" + path + " Z\" fill=\"#141414\"/>\n";
        }
    svg += "<circle cx=\"128\" cy=\"128\" r=\"112.64\" fill=\"url(#shade)\"/>\n"
           "<circle cx=\"128\" cy=\"128\" r=\"112.64\" fill=\"url(#gloss)\"/>\n</g>\n</svg>\n";
    return svg;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/data/launcher/";
    const std::string icons = std::string(argv[1]) + "/desktop/icons/";
    const bool ok = WriteGeneratedPng(dir + "background.png", Background()) &&
                    WriteGeneratedPng(dir + "go.png", GoPicture()) &&
                    WriteGeneratedPng(dir + "email.png", EmailPicture()) &&
                    WriteGeneratedPng(dir + "icon48.png", CheckeredBall(48)) &&
                    WriteGeneratedPng(dir + "icon32.png", CheckeredBall(32)) &&
                    WriteGeneratedPng(icons + "tarnis-128.png", CheckeredBall(128)) &&
                    WriteGeneratedPng(icons + "tarnis-256.png", CheckeredBall(256)) &&
                    WriteGeneratedFile(icons + "tarnis.svg", CheckeredBallSvg());
    return ok ? 0 : 1;
}
