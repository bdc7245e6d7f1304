// OpaqueDots — draws a batch of equal-sized opaque square dots, later dots over earlier ones,
// with the picture of one plain GL_POINTS batch but a fraction of its fill. Under a software
// renderer sixteen thousand 32-pixel dots cost tens of milliseconds a frame, nearly all of it
// shading pixels that later dots cover again. Three things change no pixel:
//   - blending off while they draw: their alpha is 1, so the blend returns the source exactly;
//   - the dots in reverse order, every one at the same depth with the test GL_LESS, so each
//     pixel is shaded once, by the dot that would have ended on top;
//   - dots whose whole square is already covered by later dots are not sent at all.
// When any of that could change the picture (no depth buffer, a point size beyond the GL's
// limit, feedback or selection mode, state the dots were not meant to draw under) the dots go
// the plain way. TARNIS_DOTS=plain in the environment always draws the plain way.
// The fast way leaves a trace the plain way does not: the depth buffer holds the dots' depth
// (half-way, 0.5) wherever a dot was drawn, where the plain way wrote none. So two conditions
// hold for every caller, and are theirs to keep: the dots are drawn over a depth buffer that
// holds only the frame's clear value where they land (nothing depth-tested was drawn there
// before them), and nothing drawn after them in the same frame depth-tests (the next frame's
// clear wipes their depth). The dot scenes keep both: the dots come first after the clear, and
// only the spectrum bars, drawn with the depth test off, follow them.
// Depends on OpenGL 1.1.
#pragma once

#include <cstdint>
#include <vector>

// A dot at (x, y, z), coloured (shade, shade, 1) as glColor3d sends it.
struct OpaqueDot {
    float x, y, z;
    double shade;
};

enum class DotDrawing { Fast, Plain };

// How DrawOpaqueDots draws; starts as TARNIS_DOTS in the environment says (plain or fast).
extern DotDrawing dotDrawing;
// How many dots the last DrawOpaqueDots sent to the GL.
extern int opaqueDotsSent;

// Draws the dots at the point size already set, in order, each over the ones before it, as
// glBegin(GL_POINTS) with glColor3d and glVertex3d per dot would, and leaves the GL state as
// that would: depth and blend settings as found, the current colour the last dot's.
// Returns the number of dots sent to the GL.
int DrawOpaqueDots(const std::vector<OpaqueDot>& dots);

// ---- The cull, on window positions (exposed for its tests)

// A dot's centre in window pixels. inside: clearly within the view volume, so the GL draws its
// whole square. placed: clearly between the near and far planes and in front of the eye, so
// its square lies where x and y say even when the GL clips it away (its centre out of view) or
// draws it in part; a dot not placed may be drawn anywhere, or not at all.
struct WindowDot {
    double x, y;
    bool inside;
    bool placed = true;
};

// Pixels [x0, x1) by [y0, y1) of the window.
struct PixelBox {
    int x0, y0, x1, y1;
};

// Walks from the last dot to the first and keeps a dot unless every pixel its square may touch
// (grown by a safety margin) inside region is already covered by kept later dots; a kept
// dot inside the view volume marks the pixels its square surely covers (shrunk by the margin).
// Dots not placed are always kept and cover nothing. Pixels outside region are never drawn,
// so they count as covered. keep[i] is set to 1 or 0; returns the number of dots kept.
int CullCoveredDots(const std::vector<WindowDot>& dots, double pointSize, const PixelBox& region,
                    std::vector<uint8_t>& keep);
