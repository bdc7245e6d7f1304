// WaylandSeat — asks the Wayland compositor (WAYLAND_DISPLAY) which input devices its seats
// offer, before SDL starts there: SDL 2.26's Wayland driver crashes inside its video start-up on
// a compositor that announces no seat at all (a headless one), and a compositor whose seats have
// no keyboard, pointer or touch screen gives a window that nobody can use.
// It also gives a shaped window its input region: Wayland has no shaped windows, and a
// see-through part of a surface still takes the clicks unless the region leaves it out.
// Depends on libwayland-client (Linux; a Windows build answers that there is no Wayland).
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

// True when some seat of the compositor has a keyboard, a pointer or a touch screen, or when the
// compositor cannot be asked without taking SDL's connection (WAYLAND_SOCKET). Otherwise false,
// with the reason in words for a person (no connection, no seat, a seat without devices).
bool WaylandSeatUsable(std::string& reason);

// One row's run of pixels that take input: from x, width pixels, on row y (surface coordinates).
struct InputSpan {
    int x, y, width;
};

// Sets the input region of an SDL window's Wayland surface to the spans (through SDL's own
// connection; a private event queue keeps SDL's events untouched). The region applies with the
// surface's next commit, which the caller's next drawing makes. False with the reason when the
// window is not on Wayland or the compositor cannot be asked.
bool SetWaylandInputRegion(SDL_Window* window, const std::vector<InputSpan>& spans, std::string& reason);

}  // namespace platform
