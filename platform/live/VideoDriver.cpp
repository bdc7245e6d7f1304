// VideoDriver — the drivers asked for by name, the same on every system. See VideoDriver.h.
#include "VideoDriver.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {

bool OpenNamedDrivers(const std::string& drivers, std::string& reason)
{
    // Above the environment's own choice, which SDL would otherwise read again.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    // Name the display the driver looked for, as the drivers tried by the system do.
    const char* display = drivers == "x11" ? std::getenv("DISPLAY") : nullptr;
    reason = drivers;
    if (drivers == "wayland") reason += " (" + WaylandName() + ")";
    else if (drivers == "x11") reason += display && *display ? std::string(" (") + display + ")" : " (DISPLAY is not set)";
    reason += std::string(": ") + SDL_GetError();
    return false;
}

std::string WaylandName()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

}  // namespace platform
