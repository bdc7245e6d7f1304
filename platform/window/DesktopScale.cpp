// DesktopScale — the desktop's scale factor from GDK_SCALE or Xft.dpi, the same on every system.
#include "DesktopScale.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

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

}  // namespace

double ClampedDesktopScale(double scale)
{
    if (!(scale > 1.0)) return 1.0;
    return scale > largestScale ? largestScale : scale;
}

double DesktopScaleFrom(const char* gdkScale, const char* xResources)
{
    if (gdkScale && *gdkScale) {
        const double scale = NumberFillingText(gdkScale, gdkScale + std::strlen(gdkScale));
        // GTK reads only whole factors; anything else leaves the decision to Xft.dpi.
        if (scale >= 1.0 && scale == double(long(scale))) return ClampedDesktopScale(scale);
    }
    if (!xResources) return 1.0;
    static const char key[] = "Xft.dpi:";
    for (const char* line = xResources; *line;) {
        const char* end = std::strchr(line, '\n');
        if (!end) end = line + std::strlen(line);
        if (std::strncmp(line, key, sizeof key - 1) == 0) {
            const double dpi = NumberFillingText(line + sizeof key - 1, end);
            return dpi > 0.0 ? ClampedDesktopScale(dpi / 96.0) : 1.0;
        }
        line = *end ? end + 1 : end;
    }
    return 1.0;
}

}  // namespace platform
