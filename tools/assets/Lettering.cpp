// Lettering — FreeType rendering of DejaVu text into coverage masks.
// Depends on FreeType, fonts-dejavu, Canvas.
#include "Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>

static const char* FontFile(Font font) {
    switch (font) {
        case Font::Sans: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        case Font::SansBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        case Font::SansBoldOblique: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
        case Font::SansCondensed: return "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
        case Font::SansCondensedBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
        case Font::SerifBoldItalic: return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf";
        case Font::MonoBold: return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    }
    return "";
}

// The FreeType library and one face per Font are created on first use and kept in statics for the
// rest of the run. faces is indexed by the enum's value. A failure to start or load prints a
// message and exits with status 1.
static FT_Face LoadFace(Font font) {
    static FT_Library library = nullptr;
    static FT_Face faces[7] = {};
    if (!library && FT_Init_FreeType(&library)) {
        std::fprintf(stderr, "lettering: FreeType cannot start\n");
        std::exit(1);
    }
    FT_Face& face = faces[int(font)];
    if (!face && FT_New_Face(library, FontFile(font), 0, &face)) {
        std::fprintf(stderr, "lettering: cannot load %s (install fonts-dejavu-core and fonts-dejavu-extra)\n", FontFile(font));
        std::exit(1);
    }
    return face;
}

// Decodes UTF-8 into code points (our texts are plain ASCII plus a few symbols).
static std::u32string Decode(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        // The lead byte gives the count of continuation bytes, and 0x3F >> extra keeps its payload
        // bits. For 0xC3 0xA9, extra is 1 and cp starts at 0xC3 & 0x1F = 3. Then (3 << 6) | 0x29
        // gives 0xE9.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

Mask Lettering(const std::string& text, Font font, int pixelSize, int padding) {
    FT_Face face = LoadFace(font);
    FT_Set_Pixel_Sizes(face, 0, pixelSize);
    std::u32string codes = Decode(text);
    // FreeType size metrics are 26.6 fixed point, so >> 6 gives whole pixels. The descender is
    // negative and is negated into a positive depth below the baseline.
    int ascender = int(face->size->metrics.ascender >> 6);
    int descender = int(-face->size->metrics.descender >> 6);

    // First pass measures the pen's travel and the ink's reach; the second draws.
    auto walk = [&](auto draw) {
        long pen = 0;
        FT_UInt previous = 0;
        int left = 0, right = 0;
        for (char32_t cp : codes) {
            FT_UInt glyph = FT_Get_Char_Index(face, cp);
            if (previous && glyph && FT_HAS_KERNING(face)) {
                FT_Vector kern;
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
                pen += kern.x;
            }
            // A glyph that fails to load is skipped entirely. The pen does not advance, and the
            // glyph does not become the previous one for kerning.
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER)) continue;
            FT_GlyphSlot slot = face->glyph;
            int x = int(pen >> 6) + slot->bitmap_left;
            // left and right start at 0, so the span always contains the pen's origin. A first
            // glyph with bitmap_left of -1 makes left -1, and the drawing pass shifts every column
            // right by one.
            left = std::min(left, x);
            right = std::max(right, x + int(slot->bitmap.width));
            draw(slot, x);
            pen += slot->advance.x;
            previous = glyph;
        }
        // The final pen position counts as well, so a trailing advance such as a space's widens
        // the mask.
        right = std::max(right, int(pen >> 6));
        return std::pair<int, int>(left, right);
    };
    auto [left, right] = walk([](FT_GlyphSlot, int) {});
    // The height comes from the font's ascender plus descender, not from the ink. Every mask of
    // one font and size therefore shares the baseline at padding + ascender.
    Mask mask(right - left + 2 * padding, ascender + descender + 2 * padding);
    walk([&](FT_GlyphSlot slot, int x) {
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                int mx = x - left + padding + int(col), my = padding + ascender - slot->bitmap_top + int(row);
                if (mx < 0 || my < 0 || mx >= mask.width || my >= mask.height) continue;
                float a = bitmap.buffer[row * bitmap.pitch + col] / 255.0f;
                // Coverage from overlapping glyphs is added and capped at 1.
                mask.At(mx, my) = std::min(1.0f, mask.At(mx, my) + a);
            }
    });
    return mask;
}

Mask LetteringToFit(const std::string& text, Font font, int width, int height, int padding) {
    int size = std::max(4, height);
    Mask mask = Lettering(text, font, size, padding);
    while (size > 4 && (mask.width > width || mask.height > height)) mask = Lettering(text, font, --size, padding);
    return mask;
}

Mask TrimMask(const Mask& mask, int margin) {
    int x0 = mask.width, y0 = mask.height, x1 = -1, y1 = -1;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y) > 0.004f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // With no ink at all, the result is an empty mask 2 * margin wide and high.
    if (x1 < 0) return Mask(2 * margin, 2 * margin);
    // Ink spanning x 3 to 7 with margin 2 gives width 5 + 4 = 9, and output column 0 reads source
    // column 1.
    Mask out(x1 - x0 + 1 + 2 * margin, y1 - y0 + 1 + 2 * margin);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.At(x, y) = mask.Get(x + x0 - margin, y + y0 - margin);
    return out;
}
