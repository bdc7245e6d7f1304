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

// The scale by which a window's size in points becomes pixels on the desktop the windows open
// on, for the video driver they use (SDL's name for it, or null): on POSIX systems the X
// desktop's (GDK_SCALE and the server's Xft.dpi, read through Xlib; 1 without a server to ask)
// when the driver is x11, and 1 on any other, which scales windows itself (Wayland); on Windows
// the primary monitor's effective DPI / 96, from 1 to 4. (Defined per system, in
// DesktopScale_posix.cpp and DesktopScale_windows.cpp.)
double WindowDesktopScale(const char* videoDriver);

// The scale kept from 1 (a window is never shrunk) to 4; anything not a number counts as 1.
double ClampedDesktopScale(double scale);

}  // namespace platform
