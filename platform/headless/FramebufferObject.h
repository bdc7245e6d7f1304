// FramebufferObject — a headless buffer's colour and depth as a framebuffer object of the
// context drawing it, for the systems whose own offscreen surfaces do not give the pictures
// wanted (Windows without pbuffers; the fixed-function layer, which draws the way a browser's
// WebGL canvas does).
// Depends on the system's GL, through the lookup it is given.
#pragma once

namespace platform {

struct FramebufferObject {
    void* context = nullptr;  // the context it lives in
    unsigned framebuffer = 0;
    unsigned colour = 0;
    unsigned depth = 0;
};

// A GL function of the current context, by name; null when there is none.
using GLLookup = void* (*)(const char* name);

// Binds the object in `context`, which is current, making it there first when it is not (the
// colour of `colourFormat`, 24 depth bits where at least 24 are asked, else 16); `made` says
// whether it was made. False, with the reason on standard error, when it cannot be had.
bool BindFramebufferObject(FramebufferObject& object, void* context, int width, int height, unsigned colourFormat,
                           int depthBits, GLLookup lookup, bool& made);
// Deletes it when the context it lives in is current; otherwise that context's end took it along.
void DeleteFramebufferObject(FramebufferObject& object, void* currentContext);

}  // namespace platform
