// VideoDriver on POSIX systems: X11 or Wayland, whichever the session has and a person can use.
// See VideoDriver.h.
#include "VideoDriver.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "WaylandSeat.h"

namespace platform {

namespace {

// The comma list of drivers that SDL reads, without the one named.
std::string DriversBesides(const std::string& drivers, const char* name)
{
    std::string rest;
    size_t start = 0;
    while (start <= drivers.size()) {
        size_t end = std::min(drivers.find(',', start), drivers.size());
        const std::string one = drivers.substr(start, end - start);
        if (strcasecmp(one.c_str(), name) != 0) rest += (rest.empty() ? "" : ",") + one;
        start = end + 1;
    }
    return rest;
}

}  // namespace

void NameProgramToDesktop()
{
    // Desktops group and match windows by their class (X11) or app id (Wayland): one plain
    // word, the name of the program and of its desktop entry.
    setenv("SDL_VIDEO_X11_WMCLASS", "tarnis", 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tarnis", 1);
}

bool OpenVideo(std::string& reason)
{
    reason.clear();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) {
        std::string drivers = asked, why;
        const std::string others = DriversBesides(drivers, "wayland");
        if (others != drivers && !WaylandSeatUsable(why)) {
            drivers = others;
            const char* x11 = std::getenv("DISPLAY");
            if (drivers.empty() && (!x11 || !*x11)) {
                reason = "wayland (" + WaylandName() + "): " + why;
                return false;
            }
            if (drivers.empty()) {
                std::fprintf(stderr, "tarnis: %s; the windows open on X11 (%s) instead\n", why.c_str(), x11);
                drivers = "x11";
            }
        }
        return OpenNamedDrivers(drivers, reason);
    }
    struct Driver {
        const char* name;
        const char* variable;  // no session of that kind without it
    };
    for (Driver driver : {Driver{"x11", "DISPLAY"}, Driver{"wayland", "WAYLAND_DISPLAY"}}) {
        const char* value = std::getenv(driver.variable);
        if (!value || !*value) continue;
        std::string why;
        if (std::strcmp(driver.name, "wayland") == 0 && !WaylandSeatUsable(why)) {
            reason += std::string(reason.empty() ? "" : "; ") + driver.name + " (" + value + "): " + why;
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.name);
        SDL_ClearError();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        reason += std::string(reason.empty() ? "" : "; ") + driver.name + " (" + value + "): " + SDL_GetError();
    }
    if (reason.empty()) reason = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

}  // namespace platform
