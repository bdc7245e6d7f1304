// GLBuffers — the headless backend's OpenGL: offscreen buffers of a given size (colour and
// depth), each drawn by a context of its own. On Linux an EGL pbuffer (surfaceless Mesa, or a GPU
// when there is one); on Windows a WGL pbuffer (or, where the driver has none, a framebuffer
// object of the asked size drawn by a hidden window's contexts). Either way a buffer starts with its size as viewport and scissor box, as a
// window's surface does.
#pragma once

namespace platform {

struct HeadlessBuffer;

// Connects to the system's GL; false, with the reason on standard error, when there is none.
bool OpenHeadlessGL();
// The depth bits a buffer can have: the asked number when it can be had, else 24, else 16
// (never more than asked); 0 when none.
int ChooseHeadlessDepth(int depthBits);
HeadlessBuffer* CreateHeadlessBuffer(int width, int height, int depthBits);
void DestroyHeadlessBuffer(HeadlessBuffer* buffer);
// A context for drawing into buffers; null when it cannot be had.
void* CreateHeadlessContext(HeadlessBuffer* buffer);
// Binds the context to the buffer (or unbinds any with context null).
bool MakeHeadlessCurrent(HeadlessBuffer* buffer, void* context);
void DeleteHeadlessContext(void* context);
void* HeadlessProcAddress(const char* name);

}  // namespace platform
