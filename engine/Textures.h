// Textures — the 32 texture slots, loaded once at start-up from the data folder in a fixed
// order, so that slot k is OpenGL texture name k and scenes bind the numbers directly.
// Depends on OpenGL 1.1 + GLU, platform/PictureDecoder, DemoState (startDirectory).
#pragma once

#include <GL/gl.h>

#include <string>

constexpr int textureSlotCount = 32;
extern GLuint textureSlots[textureSlotCount];
// The file each slot loads, relative to startDirectory, with the old '\\' separator.
extern const char* const textureSlotFiles[textureSlotCount];

// The largest texture side used: the GL's maximum, kept at or below 4096 so one picture never
// needs more than 64 MiB on its way in; 0 without a current rendering context.
int MaxTextureSide();
// The side a picture side becomes: the power of two nearest on a log scale, at most maxSize.
int TextureSide(int pictureSide, int maxSize);

// Loads one picture into a new texture; false (and no name generated) on any failure, with the
// reason in problem when given.
bool LoadTextureFile(const char* fileName, GLuint* textureName, std::string* problem = nullptr);
// Loads slots 1..32 in order; a failed slot shows "Failed to load data..." and loading goes on.
// Standard error names each file that failed and why, once even when it fills several slots.
void LoadAllTextures();
