// DesktopScale — the desktop's scale factor from GDK_SCALE or Xft.dpi.
#include "DesktopScale.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#include <shellscalingapi.h>
#else
#include <X11/Xlib.h>
#endif

namespace {

constexpr double largestScale = 4.0;

// The number that fills the whole of text (surrounding blanks allowed), or 0.
double NumberFillingText(const char* text, const char* end)
{
    while (text < end && (*text == ' ' || *text == '\t')) ++text;
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r')) --end;
    if (text == end) return 0.0;
    char* stop = nullptr;
    errno = 0;
    double value = std::strtod(text, &stop);
    if (errno != 0 || stop != end) return 0.0;
    return value;
}

double Clamped(double scale)
{
    if (!(scale > 1.0)) return 1.0;
    return scale > largestScale ? largestScale : scale;
}

}  // namespace

double DesktopScaleFrom(const char* gdkScale, const char* xResources)
{
    if (gdkScale && *gdkScale) {
        const double scale = NumberFillingText(gdkScale, gdkScale + std::strlen(gdkScale));
        // GTK reads only whole factors; anything else leaves the decision to Xft.dpi.
        if (scale >= 1.0 && scale == double(long(scale))) return Clamped(scale);
    }
    if (!xResources) return 1.0;
    static const char key[] = "Xft.dpi:";
    for (const char* line = xResources; *line;) {
        const char* end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        if (std::strncmp(line, key, sizeof key - 1) == 0) {
            const double dpi = NumberFillingText(line + sizeof key - 1, end);
            return dpi > 0.0 ? Clamped(dpi / 96.0) : 1.0;
        }
        line = *end ? end + 1 : end;
    }
    return 1.0;
}

#ifdef _WIN32

double WindowsDesktopScale()
{
    UINT dpiX = 96, dpiY = 96;
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!primary || GetDpiForMonitor(primary, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) return 1.0;
    return Clamped(dpiY / 96.0);
}

#else

double X11DesktopScale()
{
    std::string resources;
    if (Display* display = XOpenDisplay(nullptr)) {
        if (const char* text = XResourceManagerString(display)) resources = text;
        XCloseDisplay(display);
    }
    return DesktopScaleFrom(std::getenv("GDK_SCALE"), resources.c_str());
}

#endif
