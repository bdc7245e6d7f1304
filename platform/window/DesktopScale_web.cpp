// DesktopScale in a browser: the page sizes its canvas in device pixels itself (its
// devicePixelRatio, tools/web/page.js), so a window's points are never scaled here. See
// DesktopScale.h.
#include "DesktopScale.h"

namespace platform {

double WindowDesktopScale(const char*)
{
    return 1.0;
}

}  // namespace platform
