// FinishFrame on a desktop GL (Linux, and Windows): glFinish returns once the frame is drawn.
// See FinishFrame.h.
#include "FinishFrame.h"

#include <GL/gl.h>

void FinishFrame()
{
    glFinish();
}
