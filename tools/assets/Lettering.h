// Lettering — text set in Debian's free DejaVu fonts through FreeType, as coverage masks that
// the generators colour, outline and light as they like.
// Depends on FreeType and fonts-dejavu (core and extra), Canvas.
#pragma once

#include "Canvas.h"

#include <string>

enum class Font { Sans, SansBold, SansBoldOblique, SansCondensed, SansCondensedBold, SerifBoldItalic, MonoBold };

// The text at the given pixel size (the font's em), with `padding` empty pixels on every side
// so that glows and outlines have room. The baseline lies at padding + the font's ascender.
// Exits with a message when the font cannot be loaded.
Mask Lettering(const std::string& text, Font font, int pixelSize, int padding = 0);

// The largest size at which the text's mask (padding included) fits width by height.
Mask LetteringToFit(const std::string& text, Font font, int width, int height, int padding = 0);

// Trims empty rows and columns, keeping `margin` pixels around the ink.
Mask TrimMask(const Mask& mask, int margin);
