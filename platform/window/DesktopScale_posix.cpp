// DesktopScale on POSIX systems: on an X desktop, GDK_SCALE and the X server's Xft.dpi, read
// through Xlib; other video systems scale windows themselves. See DesktopScale.h.
#include "DesktopScale.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

double WindowDesktopScale(const char* videoDriver)
{
    if (!videoDriver || std::strcmp(videoDriver, "x11") != 0) return 1.0;
    std::string resources;
    if (Display* display = XOpenDisplay(nullptr)) {
        if (const char* text = XResourceManagerString(display)) resources = text;
        XCloseDisplay(display);
    }
    return DesktopScaleFrom(std::getenv("GDK_SCALE"), resources.c_str());
}

}  // namespace platform
