// VideoDriver — which of SDL's video drivers the live windows open on. Only drivers that put a
// window before a person count as a display: without one SDL would pick a driver that shows
// nothing (offscreen, KMS) and the run would wait unseen. A driver named in SDL_VIDEODRIVER is
// taken as asked (the tests choose offscreen ones on purpose). On POSIX systems Wayland is asked
// first whether a person could use a window there at all (SDL would crash on a compositor
// without input seats); if not, X11 is taken when there is one. Windows has its one video
// system. Depends on SDL2 (and on POSIX systems on WaylandSeat).
#pragma once

#include <string>

namespace platform {

// Names the program to the desktop, which groups and matches windows by it; before SDL's video
// starts.
void NameProgramToDesktop();

// Starts SDL's video on the system's driver; false with the reason in words (each driver tried,
// its display, why it failed).
bool OpenVideo(std::string& reason);

// Shared by the systems' OpenVideo: SDL's video on the drivers named (a comma list, as
// SDL_VIDEODRIVER takes), above the environment's own choice; false with the reason.
bool OpenNamedDrivers(const std::string& drivers, std::string& reason);

// The Wayland display a driver looks for (WAYLAND_DISPLAY, else SDL's default).
std::string WaylandName();

}  // namespace platform
