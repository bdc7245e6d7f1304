// Textures — the 32 texture slots: the load order, path building, the power-of-two side rule,
// and the upload with a full mipmap chain.
// Depends on OpenGL 1.1 + GLU, platform/PictureDecoder, platform/Forms (message box), DemoState.
#include "Textures.h"

#include <GL/glu.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "DemoState.h"
#include "Forms.h"
#include "PictureDecoder.h"
#include "Report.h"

using namespace platform;

GLuint textureSlots[textureSlotCount];

// Slot k loads file k; some files fill several slots, each with a texture of its own.
const char* const textureSlotFiles[textureSlotCount] = {
    "data\\01.jpg", "data\\02.jpg", "data\\03.jpg", "data\\04.jpg", "data\\05.jpg", "data\\06.jpg",
    "data\\07.jpg", "data\\08.jpg", "data\\09.jpg", "data\\10.jpg", "data\\11.jpg", "data\\12.jpg",
    "data\\13.jpg", "data\\14.jpg", "data\\06.jpg", "data\\15.jpg", "data\\15.jpg", "data\\16.jpg",
    "data\\17.jpg", "data\\18.jpg", "data\\19.jpg", "data\\20.jpg", "data\\21.jpg", "data\\22.jpg",
    "data\\23.jpg", "data\\24.jpg", "data\\25.jpg", "data\\26.jpg", "data\\27.jpg", "data\\04.jpg",
    "data\\04.jpg", "data\\04.jpg",
};

namespace {

// Whatever the GL allows: a 4096 x 4096 level 0 is already 64 MiB, more than any picture of
// the show needs.
constexpr int textureSideLimit = 4096;

// A URL goes to the picture loader as it stands (ours reads local files only, so it fails
// there). Anything else is relative to the start directory; the names use the old separator.
bool BuildPicturePath(const char* fileName, std::string& path, std::string* problem = nullptr)
{
    if (std::strstr(fileName, "http://")) {
        path = fileName;
    } else {
        const size_t dirLength = strnlen(startDirectory, startDirectorySize);
        // Without a captured directory there is no root to read from.
        if (dirLength == 0 || dirLength == startDirectorySize) {
            if (problem) *problem = "no start folder to read it from";
            return false;
        }
        path.assign(startDirectory, dirLength);
        path += '/';
        for (const char* c = fileName; *c; ++c) path += *c == '\\' ? '/' : *c;
    }
    if (path.size() + 1 <= size_t(PATH_MAX)) return true;
    if (problem) *problem = "the path is longer than the system allows";
    return false;
}

}  // namespace

int MaxTextureSide()
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize > textureSideLimit ? textureSideLimit : maxSize;
}

int TextureSide(int pictureSide, int maxSize)
{
    if (maxSize < 1) maxSize = 1;
    const int side = pictureSide < maxSize ? pictureSide : maxSize;
    if (side <= 1) return 1;
    // The power of two nearest on a log scale: 362 -> 256, 363 -> 512.
    double exponent = std::floor(std::log(double(side)) / std::log(2.0) + 0.5);
    double result = std::ldexp(1.0, int(exponent));
    // A maximum that is not a power of two could round up past itself.
    while (result > maxSize) result /= 2.0;
    return int(result);
}

bool LoadTextureFile(const char* fileName, GLuint* textureName, std::string* problem)
{
    if (!fileName || !textureName) return false;
    std::string path;
    if (!BuildPicturePath(fileName, path, problem)) return false;

    Picture* picture = LoadPicture(path.c_str(), problem);
    if (!picture) return false;

    const int maxSize = MaxTextureSide();
    if (maxSize < 1) {
        if (problem) *problem = "no OpenGL context to load it into";
        FreePicture(picture);
        return false;
    }

    int widthPx = 0, heightPx = 0;
    GetPictureSize(picture, &widthPx, &heightPx);
    const int texW = TextureSide(widthPx, maxSize);
    const int texH = TextureSide(heightPx, maxSize);

    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[size_t(texW) * size_t(texH) * 4]);
    if (!pixels && problem) *problem = "out of memory for a " + std::to_string(texW) + " x " + std::to_string(texH) + " texture";
    const bool rendered = pixels && RenderPicture(picture, pixels.get(), texW, texH, problem);
    FreePicture(picture);
    if (!rendered) return false;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The levels go in under a mipmapping filter, so the driver sizes the texture's storage for
    // the whole chain at once instead of growing it level by level (a third fewer page faults,
    // most of the upload's cost under software rendering); the filters then become GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (const GLint error = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, texW, texH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get())) {
        // Out of memory in GLU: report it rather than keep a texture without pictures.
        if (problem) *problem = std::string("GLU cannot make its mipmaps (") +
                                reinterpret_cast<const char*>(gluErrorString(GLenum(error))) + ")";
        glDeleteTextures(1, &name);
        return false;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    *textureName = name;
    return true;
}

void LoadAllTextures()
{
    // A file that fills several slots fails in each; its line is written once.
    std::set<std::string> reported;
    for (int slot = 0; slot < textureSlotCount; ++slot) {
        // A signal or a display gone away ends the program between two pictures, not after all.
        if (Application->EndRequested()) return;
        std::string problem;
        if (!LoadTextureFile(textureSlotFiles[slot], &textureSlots[slot], &problem)) {
            // The box does not say which file or why; the terminal does.
            std::string path;
            BuildPicturePath(textureSlotFiles[slot], path);
            if (path.empty()) path = textureSlotFiles[slot];
            if (reported.insert(path).second) Report("cannot load the picture %s: %s", path.c_str(), problem.c_str());
            Application->MessageBoxA("Failed to load data...", "Error", MB_OK | MB_ICONERROR);
        }
    }
}
