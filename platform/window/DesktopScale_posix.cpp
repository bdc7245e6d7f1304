// DesktopScale on an X desktop: GDK_SCALE and the X server's Xft.dpi, read through Xlib. See
// DesktopScale.h.
#include "DesktopScale.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace platform {

double X11DesktopScale()
{
    std::string resources;
    if (Display* display = XOpenDisplay(nullptr)) {
        if (const char* text = XResourceManagerString(display)) resources = text;
        XCloseDisplay(display);
    }
    return DesktopScaleFrom(std::getenv("GDK_SCALE"), resources.c_str());
}

}  // namespace platform
