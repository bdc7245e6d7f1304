// WebGLContext — in a browser, the WebGL 2 context of a canvas on the page, made as both the
// player's show and the capture tool's frames want it (no alpha, no multisampling, no stencil:
// the picture a desktop's window or pbuffer gives) and told to the fixed-function layer, which
// keeps each context's GL state. Web builds only.
#pragma once

namespace platform {

// The context, or nullptr where the browser offers no WebGL 2.
void* CreateWebGLContext(const char* canvasSelector, bool depth);
// nullptr: none current.
bool MakeWebGLContextCurrent(void* context);
void DeleteWebGLContext(void* context);

}  // namespace platform
