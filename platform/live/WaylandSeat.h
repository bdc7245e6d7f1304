// WaylandSeat — asks the Wayland compositor (WAYLAND_DISPLAY) which input devices its seats
// offer, before SDL starts there: SDL 2.26's Wayland driver crashes inside its video start-up on
// a compositor that announces no seat at all (a headless one), and a compositor whose seats have
// no keyboard, pointer or touch screen gives a window that nobody can use.
// Depends on libwayland-client (Linux; a Windows build answers that there is no Wayland).
#pragma once

#include <string>

namespace platform {

// True when some seat of the compositor has a keyboard, a pointer or a touch screen, or when the
// compositor cannot be asked without taking SDL's connection (WAYLAND_SOCKET). Otherwise false,
// with the reason in words for a person (no connection, no seat, a seat without devices).
bool WaylandSeatUsable(std::string& reason);

}  // namespace platform
