// WaylandSeat on Windows: there is no Wayland to ask. See WaylandSeat.h.
#include "WaylandSeat.h"

namespace platform {

bool WaylandSeatUsable(std::string& reason)
{
    reason = "there is no Wayland on Windows";
    return false;
}

bool SetWaylandInputRegion(SDL_Window*, const std::vector<InputSpan>&, std::string& reason)
{
    reason = "there is no Wayland on Windows";
    return false;
}

}  // namespace platform
