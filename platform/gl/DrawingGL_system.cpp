// DrawingGL for the system's GL: contexts are the system's own, with their own state.
#include "DrawingGL.h"

#include <GL/gl.h>

namespace platform {

bool DrawsOnGLES() { return false; }
void GLContextMadeCurrent(void*) {}
void GLContextDeleted(void*) {}
// The system's GL never loses a context this way.
void GLContextLost(void*) {}
void GLContextRestored(void*) {}
void GLFlushQueued() { glFlush(); }
GLLayerCounts GLLayerTotals() { return {}; }
void* LayerGLProcAddress(const char*) { return nullptr; }

}  // namespace platform
