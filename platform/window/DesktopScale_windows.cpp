// DesktopScale on Windows: the primary monitor's effective DPI (shcore). See DesktopScale.h.
#include "DesktopScale.h"

#include <windows.h>
#include <shellscalingapi.h>

namespace platform {

// Windows' windows count in pixels (the program is DPI aware, per monitor), whatever the driver.
double WindowDesktopScale(const char*)
{
    UINT dpiX = 96, dpiY = 96;
    HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!primary || GetDpiForMonitor(primary, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) return 1.0;
    return ClampedDesktopScale(dpiY / 96.0);
}

}  // namespace platform
