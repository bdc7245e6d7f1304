// DesktopScale — how many pixels the desktop gives one point of a window, where the video
// system does not scale windows itself (X11): a desktop set up for a HiDPI screen says so in
// GDK_SCALE (a whole factor) or in the Xft.dpi X resource (96 dots per inch is a factor of 1).
// On Windows, the system's DPI for the primary monitor.
// Depends on Xlib (only to read the resources of the X server); on Windows on shcore.
#pragma once

namespace platform {

// gdkScale: the GDK_SCALE variable, or null; xResources: the X server's resource text (as
// `xrdb -query` prints it), or null. GDK_SCALE wins when it is a whole number from 1 up; else
// Xft.dpi / 96. The result is at least 1 (a window is never shrunk) and at most 4; anything
// unreadable counts as 1.
double DesktopScaleFrom(const char* gdkScale, const char* xResources);

// The scale of the X desktop this program runs on (DISPLAY): GDK_SCALE and the server's
// Xft.dpi read through Xlib; 1 when there is no X server to ask. (Defined on POSIX systems only,
// in DesktopScale_posix.cpp.)
double X11DesktopScale();

// The scale Windows gives the primary monitor (its effective DPI / 96), from 1 to 4. (Defined on
// Windows only, in DesktopScale_windows.cpp.)
double WindowsDesktopScale();

// The scale kept from 1 (a window is never shrunk) to 4; anything not a number counts as 1.
double ClampedDesktopScale(double scale);

}  // namespace platform
