// X11Window — what SDL 2 does not tell about a window on X11: whether a window manager is there
// to take up a full-screen request, and that another program destroyed a window of ours
// (xdotool windowclose, a desktop tool that kills windows). On X11 every later request about such a window fails, and
// Xlib's default answer to that error ends the process on the spot, leaving a switched display
// mode switched. Here those errors are taken in, and the backend closes the window's form as a
// close from the desktop would, so that the ending puts everything back.
// Depends on SDL2 and, on Linux, Xlib (elsewhere a window is never destroyed under us).
#pragma once

#include <SDL.h>

namespace platform {

// Starts the watch over the windows registered below (the X11 driver only). Called once SDL's
// video is up: errors about anything else still go to the handler SDL installed.
void WatchForGoneWindows();
// Before the first request that could fail about it, and for as long as requests about it may
// still be under way.
void RegisterWindow(SDL_Window* window);
// Reads SDL's copy of a window-system event (SDL_SYSWMEVENT) for a registered window destroyed.
void NoteWindowSystemEvent(const SDL_Event& event);
// True once a registered window has been destroyed by someone else.
bool WindowIsGone(SDL_Window* window);

// True when the window is on X11 and no window manager runs there (none has announced itself on
// the root window), so that a full-screen request would go unanswered: SDL then waits for it.
bool NoWindowManager(SDL_Window* window);

}  // namespace platform
