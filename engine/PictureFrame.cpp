// PictureFrame — the picture's rectangle on the surface and the size of its pixels.
#include "PictureFrame.h"

PictureAspect pictureAspect = PictureAspect::Fill;

namespace {
PictureFrame currentFrame;
}

// Sizes of zero or below count as 1, so the frame is never empty. Fill returns the whole surface
// at (0, 0). Keep cuts the longer side to 4:3 and centres it: at 1920x1080, 5760 > 4320, so the
// width becomes 1440 and x = (1920 - 1440) / 2 = 240.
PictureFrame FramePicture(int surfaceWidth, int surfaceHeight, PictureAspect aspect)
{
    PictureFrame frame;
    frame.width = surfaceWidth > 0 ? surfaceWidth : 1;
    frame.height = surfaceHeight > 0 ? surfaceHeight : 1;
    if (aspect == PictureAspect::Keep) {
        // Integer arithmetic, so 800x600, 1440x1080 and the like frame exactly.
        const long w = frame.width, h = frame.height;
        if (w * 3 > h * 4) {
            // The +1 rounds 4h/3 to the nearest pixel, and the +2 below does the same for 3w/4,
            // with halves rounding up.
            frame.width = int((h * 4 + 1) / 3);
            if (frame.width > w) frame.width = int(w);
        } else if (w * 3 < h * 4) {
            frame.height = int((w * 3 + 2) / 4);
            if (frame.height > h) frame.height = int(h);
        }
        frame.x = int((w - frame.width) / 2);
        frame.y = int((h - frame.height) / 2);
    }
    return frame;
}

void SetPictureFrame(const PictureFrame& frame)
{
    currentFrame = frame;
}

const PictureFrame& CurrentPictureFrame()
{
    return currentFrame;
}

float PicturePixels(float px)
{
    if (currentFrame.height == pictureHeight) return px;
    // At a height of 1080, a 2-pixel point becomes 2 × 1080 / 600 = 3.6 surface pixels.
    return float(double(px) * currentFrame.height / double(pictureHeight));
}
