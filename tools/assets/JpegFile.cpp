// JpegFile — libjpeg-turbo's compressor and decompressor, wrapped for the generators.
// Depends on libturbojpeg, Canvas.
#include "JpegFile.h"

#include <turbojpeg.h>

#include <cstdio>
#include <vector>

long WriteJpeg(const std::string& path, const Image& image, int quality) {
    std::vector<uint8_t> rgb = ToBytes(image);
    tjhandle handle = tjInitCompress();
    if (!handle) return -1;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Baseline (not progressive) with the standard Huffman tables: any decoder reads it.
    int failed = tjCompress2(handle, rgb.data(), image.width, 0, image.height, TJPF_RGB, &jpeg, &size, TJSAMP_444,
                             quality, TJFLAG_ACCURATEDCT);
    // The handle is released straight after compressing, on success and failure alike. The buffer
    // turbojpeg allocated into jpeg is freed separately with tjFree on both later paths.
    tjDestroy(handle);
    if (failed) {
        tjFree(jpeg);
        return -1;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    // A file that cannot be opened leaves written false without calling fwrite. Otherwise every
    // byte must go out and fclose must succeed too.
    bool written = file && std::fwrite(jpeg, 1, size, file) == size;
    if (file) written = (std::fclose(file) == 0) && written;
    tjFree(jpeg);
    return written ? long(size) : -1;
}

bool ReadJpeg(const std::string& path, Image& image) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(file);
    tjhandle handle = tjInitDecompress();
    if (!handle) return false;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    // The header's width and height size the RGB buffer. If reading the header fails, ok is false
    // and tjDecompress2 is never called.
    bool ok = tjDecompressHeader3(handle, data.data(), data.size(), &width, &height, &subsampling, &colourspace) == 0;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    ok = ok && tjDecompress2(handle, data.data(), data.size(), rgb.data(), width, 0, height, TJPF_RGB, TJFLAG_ACCURATEDCT) == 0;
    tjDestroy(handle);
    // The image is replaced only on success; on any failure the caller's image keeps its old
    // contents.
    if (ok) image = FromBytes(width, height, rgb.data());
    return ok;
}
