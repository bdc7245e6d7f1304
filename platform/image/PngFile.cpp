// PngFile — PNG reading and writing on libpng.
#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "FileSystem.h"

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp, std::string* problem)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative row stride tells libpng the rows run from the bottom up.
    png_int_32 stride = bottomUp ? -width * 4 : width * 4;
    // Opened here rather than by libpng, which would take the path in the system's code page on
    // Windows; ours is UTF-8. A file that could not be written whole goes again.
    FILE* file = OpenFile(path, "w");
    if (!file) {
        if (problem) *problem = std::strerror(errno);
        return false;
    }
    // As libpng's own writing to a named file: its words when it fails, the system's when the
    // buffered bytes cannot be written out.
    int ok = png_image_write_to_stdio(&image, file, 0, rgba, stride, nullptr);
    if (!ok) {
        if (problem) *problem = image.message[0] ? image.message : "libpng failed";
        std::fclose(file);
    } else if (std::fflush(file) != 0 || std::ferror(file) != 0) {
        ok = 0;
        if (problem) *problem = std::strerror(errno);
        std::fclose(file);
    } else if (std::fclose(file) != 0) {
        ok = 0;
        if (problem) *problem = std::strerror(errno);
    }
    if (!ok) RemoveFile(path);
    png_image_free(&image);
    return ok != 0;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string* problem)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const auto fail = [&] {
        if (problem) *problem = image.message[0] ? image.message : "libpng failed";
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_file(&image, path.c_str())) return fail();
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return fail();
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}
