// FinishFrame in a browser: WebGL's finish() is only a flush in Chromium (it returns before the
// GPU process has drawn anything), but reading a pixel back waits for the commands before it to
// be carried out: a round trip to the GPU process and its GL. One pixel is too little to weigh.
// See FinishFrame.h.
#include "FinishFrame.h"

#include <GL/gl.h>

void FinishFrame()
{
    glFinish();
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}
