// The desktop's scale factor, read as a HiDPI X desktop states it.
#include <gtest/gtest.h>

#include "DesktopScale.h"

namespace {

using platform::DesktopScaleFrom;

TEST(DesktopScaleTest, GdkScaleWinsWhenWholeElseXftDpiOver96)
{
    const char* resources = "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n";
    struct {
        const char* gdkScale;
        const char* resources;
        double scale;
    } cases[] = {
        {nullptr, nullptr, 1.0},
        {nullptr, "", 1.0},
        {"2", nullptr, 2.0},
        {" 3 ", resources, 3.0},
        {"2", resources, 2.0},
        {"1", resources, 1.0},           // a whole factor of 1 is a choice too
        {"1.5", resources, 1.5},         // GTK reads whole factors only: Xft.dpi decides
        {"two", resources, 1.5},
        {"", resources, 1.5},
        {nullptr, "Xft.dpi:\t192", 2.0},  // the last line may end without a newline
        {nullptr, "Xft.dpi: 96\n", 1.0},
        {nullptr, "Xft.dpi:\t72\n", 1.0},  // never smaller than the window was made
        {nullptr, "Xft.dpi:\t960\n", 4.0},  // nor beyond any screen
        {"16", nullptr, 4.0},
        {"0", "Xft.dpi:\t192\n", 2.0},
        {nullptr, "Xft.dpi:\tlarge\n", 1.0},
        {nullptr, "Xft.dpi:\t\n", 1.0},
        {nullptr, "Xft.dpix:\t192\nXcursor.size:\t48\n", 1.0},
        {nullptr, "*dpi:\t192\n", 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DesktopScaleFrom(c.gdkScale, c.resources), c.scale)
            << "GDK_SCALE " << (c.gdkScale ? c.gdkScale : "(unset)") << ", resources "
            << (c.resources ? c.resources : "(none)");
    }
}

}  // namespace
