// PictureFrame — where the show's 800 by 600 picture lies on a drawing surface of any size (a
// capture size, a resized or full-screen window, a HiDPI window, a supersampled surface), and
// how many surface pixels one pixel of that picture is. Point sizes and line widths are pixels:
// every scene sets them through PicturePixels, so at any size the show keeps the picture it has
// at 800 by 600, only sharper; at 600 pixels high PicturePixels is the identity.
// Depends on nothing (pure arithmetic and one program-wide setting).
#pragma once

// Fill: the picture covers the whole surface and the projection follows its shape (the window's
// behaviour as it always was). Keep: the largest 4:3 rectangle centred in the surface, with black
// bars where the surface is wider or taller.
enum class PictureAspect { Fill, Keep };

// The picture as the show was made: 800 by 600 pixels.
constexpr int pictureWidth = 800;
constexpr int pictureHeight = 600;

struct PictureFrame {
    int x = 0;
    int y = 0;
    int width = pictureWidth;
    int height = pictureHeight;
};

// The picture's aspect on every surface of this run (the window and the capture tool set it).
extern PictureAspect pictureAspect;

// The rectangle of a surfaceWidth by surfaceHeight surface that the picture covers.
PictureFrame FramePicture(int surfaceWidth, int surfaceHeight, PictureAspect aspect);

// Records the rectangle the scenes now draw into; its height sets the size of a picture pixel.
void SetPictureFrame(const PictureFrame& frame);
const PictureFrame& CurrentPictureFrame();

// A length in pixels of the 800 by 600 picture, in pixels of the current surface: px scaled by
// the picture's height / 600, exactly px at a height of 600.
float PicturePixels(float px);
