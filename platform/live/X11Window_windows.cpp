// X11Window — on Windows no other program destroys a window of ours under us, and a full-screen
// request never waits for a window manager: nothing to watch.
#include "X11Window.h"

namespace platform {

void WatchForGoneWindows() {}
void RegisterWindow(SDL_Window*) {}
void NoteWindowSystemEvent(const SDL_Event&) {}
bool WindowIsGone(SDL_Window*) { return false; }
bool NoWindowManager(SDL_Window*) { return false; }

}  // namespace platform
