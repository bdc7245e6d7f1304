// DrawingGL for the system's GL: contexts are the system's own, with their own state.
#include "DrawingGL.h"

namespace platform {

bool DrawsOnGLES() { return false; }
void GLContextMadeCurrent(void*) {}
void GLContextDeleted(void*) {}
void* LayerGLProcAddress(const char*) { return nullptr; }

}  // namespace platform
