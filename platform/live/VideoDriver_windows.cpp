// VideoDriver on Windows: its one video system, always there for a person's session. See
// VideoDriver.h.
#include "VideoDriver.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {

// The window's class is the program's own there; nothing to name.
void NameProgramToDesktop() {}

bool OpenVideo(std::string& reason)
{
    reason.clear();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return OpenNamedDrivers(asked, reason);  // no Wayland here
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "windows");
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    reason = std::string("windows: ") + SDL_GetError();
    return false;
}

}  // namespace platform
