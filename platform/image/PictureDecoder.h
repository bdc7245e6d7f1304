// PictureDecoder — reads a JPEG picture from a local file, reports its size in pixels and
// renders it, resampled, into a caller's RGBA buffer the way OpenGL wants a texture: rows from
// the bottom up, red-green-blue-alpha, alpha opaque. Resampling averages areas when shrinking
// and interpolates bilinearly when growing. Large pictures are decoded already scaled down by
// the JPEG decoder so memory stays bounded; a picture that would still need too much memory is
// refused. URLs are refused: only local files are read.
// Depends on libjpeg-turbo (TurboJPEG API); nothing above platform/ sees it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture;  // a picture file read into memory, header parsed, not yet decoded

// Every call that can fail takes an optional problem string, which receives the reason in a few
// words when it does ("not a JPEG picture (...)", "cut short (...)", with the decoder's own).

// Reads the file and parses its header. Null when the path is a URL, is not a regular file
// that can be read, or does not hold a JPEG picture we can decode.
Picture* LoadPicture(const char* path, std::string* problem = nullptr);
// The same for a file's bytes already in memory.
Picture* PictureFromBytes(std::vector<uint8_t> jpeg, std::string* problem = nullptr);
void FreePicture(Picture* picture);

// Size of the picture in pixels.
void GetPictureSize(const Picture* picture, int* width, int* height);

// Decodes the picture and resamples it to texW x texH into rgba (texW * texH * 4 bytes), bottom
// row first, alpha 255. False when the picture is corrupt or truncated or would need too much
// memory; the buffer's contents are then undefined.
bool RenderPicture(Picture* picture, uint8_t* rgba, int texW, int texH, std::string* problem = nullptr);

// The two halves of RenderPicture, for measuring them apart.
// Decodes to packed RGB, top row first, at the smallest size the decoder's scaling offers that
// is still at least texW x texH (or the full size when the picture is smaller).
bool DecodePicture(Picture* picture, int texW, int texH, std::vector<uint8_t>& rgb, int* width, int* height,
                   std::string* problem = nullptr);
// Resamples packed RGB (top row first) into texW x texH RGBA (bottom row first, alpha 255).
void ResamplePicture(const uint8_t* rgb, int width, int height, uint8_t* rgba, int texW, int texH);
