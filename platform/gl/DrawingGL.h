// DrawingGL — which OpenGL the program draws with, told to the code that makes contexts: the
// system's GL (libGL) or the fixed-function layer over OpenGL ES 3.0 / WebGL 2. One source per
// choice, picked by CMake (TARNIS_GL).
#pragma once

namespace platform {

// True when contexts must be OpenGL ES 3.0: the fixed-function layer draws on them.
bool DrawsOnGLES();
// The layer keeps the GL state of each context: the code that makes contexts tells it which one
// is current (null: none) and which one is gone.
void GLContextMadeCurrent(void* context);
void GLContextDeleted(void* context);
// A browser can take a context's objects away (a lost WebGL context): the layer forgets them
// without deleting anything, and draws nothing on that context until it is restored.
void GLContextLost(void* context);
// The context is back, empty: the layer makes its programs, vertex array and buffers again and
// uploads every texture again from its own copies, so drawing goes on as before the loss.
void GLContextRestored(void* context);
// The window system is about to show the current context's frame (its swap), or to make another
// context current: the layer draws the batches it holds back, and the frame's commands go to the
// driver now (glFlush), so that no frame is shown with its last batches missing.
void GLFlushQueued();
// What the layer has handed GLES since the program started (the benchmarks read it): draw calls,
// and bytes of vertices and indices uploaded. Zero on the system's GL.
struct GLLayerCounts {
    long long draws = 0, bytes = 0;
};
GLLayerCounts GLLayerTotals();
// The layer's own entry point of that name (glActiveTextureARB, ...); null where the program
// draws on the system's GL, which is asked instead.
void* LayerGLProcAddress(const char* name);

}  // namespace platform
