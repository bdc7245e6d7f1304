// JpegFile — baseline JPEG writing and reading for the generators (libjpeg-turbo).
// Depends on libturbojpeg, Canvas.
#pragma once

#include "Canvas.h"

#include <string>

// Baseline JPEG, 4:4:4 (no chroma subsampling, so masks and cut-outs keep their edges).
// Returns the file's size in bytes, or -1 when it cannot be encoded or written.
long WriteJpeg(const std::string& path, const Image& image, int quality);

// False when the file is missing or not a JPEG.
bool ReadJpeg(const std::string& path, Image& image);
