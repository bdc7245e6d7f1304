// GeneratedFile — writing a generator's outputs and saying so, once for all of them.
#include "GeneratedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "PngFile.h"

void SayWritten(const std::string& path, const std::string& about)
{
    std::printf("%s%s%s\n", path.c_str(), about.empty() ? "" : "  ", about.c_str());
}

bool CannotWrite(const std::string& path, const std::string& reason)
{
    // The ": " before the reason is printed only when a reason is given. The program name comes
    // from glibc's program_invocation_short_name. SayWritten works the same way:
    // SayWritten("a.png", "354x181") prints "a.png  354x181", and the two spaces vanish with an
    // empty note.
    std::fprintf(stderr, "%s: cannot write %s%s%s\n", program_invocation_short_name, path.c_str(),
                 reason.empty() ? "" : ": ", reason.c_str());
    return false;
}

bool WriteGeneratedFile(const std::string& path, const std::string& bytes, const std::string& about)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return CannotWrite(path, std::strerror(errno));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may only reach the disk at fclose, so a failing close also counts as a failed
    // write, even after fwrite succeeded.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) return CannotWrite(path, std::strerror(errno));
    SayWritten(path, about);
    return true;
}

bool WriteGeneratedPng(const std::string& path, const Image& image)
{
    const size_t count = size_t(image.width) * image.height;
    // ToBytes is read as three bytes a pixel, and each pixel gains an alpha of 255. A 354x181
    // picture gives 64074 pixels and 256296 RGBA bytes.
    std::vector<uint8_t> rgb = ToBytes(image), rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        rgba[i * 4 + 0] = rgb[i * 3 + 0];
        rgba[i * 4 + 1] = rgb[i * 3 + 1];
        rgba[i * 4 + 2] = rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    std::string problem;
    if (!WritePng(path, image.width, image.height, rgba.data(), false, &problem)) return CannotWrite(path, problem);
    SayWritten(path, std::to_string(image.width) + "x" + std::to_string(image.height));
    return true;
}
