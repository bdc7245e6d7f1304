// OpaqueDots — opaque dot batches with each pixel shaded once. Depends on OpenGL 1.1.
#include "OpaqueDots.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef GL_ALIASED_POINT_SIZE_RANGE
#define GL_ALIASED_POINT_SIZE_RANGE 0x846D
#endif

namespace {

DotDrawing DotDrawingFromEnvironment()
{
    const char* choice = std::getenv("TARNIS_DOTS");
    return choice && std::strcmp(choice, "plain") == 0 ? DotDrawing::Plain : DotDrawing::Fast;
}

// The renderer's own rounding of a window position stays far inside this many pixels.
constexpr double safetyMargin = 2.0;
// A dot this close to a clip plane (as a fraction of w) may be clipped: it never covers.
constexpr double insideLimit = 0.999;
// Beyond this many viewports off centre a position is not worth placing.
constexpr double placedLimit = 1000.0;

void DrawPlain(const std::vector<OpaqueDot>& dots)
{
    glBegin(GL_POINTS);
    for (const OpaqueDot& d : dots) {
        glColor3d(d.shade, d.shade, 1.0);
        glVertex3d(d.x, d.y, d.z);
    }
    glEnd();
}

// Whether the fast way draws exactly the plain way's picture under the current state.
bool FastWayHolds(float& pointSize)
{
    GLint renderMode = 0, depthBits = 0;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    if (renderMode != GL_RENDER || depthBits <= 0) return false;
    GLfloat sizeRange[2] = {0.0f, 0.0f};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, sizeRange);
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    if (!(pointSize >= 1.0f && pointSize <= sizeRange[1])) return false;
    // Plain square dots of their vertex colour, written over whatever is there: the depth
    // test, smoothing, lighting, texturing, fog, the alpha and stencil tests would all change
    // which dot a pixel shows or what it shows.
    const GLenum offWhileDrawing[] = {GL_DEPTH_TEST, GL_POINT_SMOOTH, GL_LIGHTING, GL_TEXTURE_1D, GL_TEXTURE_2D,
                                      GL_FOG, GL_ALPHA_TEST, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP};
    for (GLenum cap : offWhileDrawing)
        if (glIsEnabled(cap)) return false;
    // Alpha 1 through (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) is the source itself; another
    // blend would mix the dots with what lies under them.
    if (glIsEnabled(GL_BLEND)) {
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        if (src != GL_SRC_ALPHA || dst != GL_ONE_MINUS_SRC_ALPHA) return false;
    }
    // The frame's clear leaves the depth buffer above the dots' one depth.
    GLdouble clearDepth = 0.0;
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    return clearDepth > 0.5;
}

// The dots' centres in window pixels under the current matrices and viewport.
void ProjectDots(const std::vector<OpaqueDot>& dots, const GLint viewport[4], std::vector<WindowDot>& out)
{
    GLdouble modelview[16], projection[16], m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k) s += projection[k * 4 + r] * modelview[c * 4 + k];
            m[c * 4 + r] = s;
        }
    const double halfWidth = viewport[2] * 0.5, halfHeight = viewport[3] * 0.5;
    const double centreX = viewport[0] + halfWidth, centreY = viewport[1] + halfHeight;
    out.resize(dots.size());
    for (size_t i = 0; i < dots.size(); ++i) {
        const double x = dots[i].x, y = dots[i].y, z = dots[i].z;
        const double cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const double cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const double cz = m[2] * x + m[6] * y + m[10] * z + m[14];
        const double cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        const double limit = cw * insideLimit, placedEdge = cw * placedLimit;
        WindowDot& w = out[i];
        w.placed = cw > 0.0 && std::fabs(cz) < limit && std::fabs(cx) < placedEdge && std::fabs(cy) < placedEdge;
        w.inside = w.placed && std::fabs(cx) < limit && std::fabs(cy) < limit;
        if (w.placed) {
            w.x = centreX + cx / cw * halfWidth;
            w.y = centreY + cy / cw * halfHeight;
        } else {
            w.x = w.y = 0.0;
        }
    }
}

// One bit per pixel of the region, rows of 64-bit words; a set bit is a covered pixel.
struct CoverageBitmap {
    int width = 0, height = 0, wordsPerRow = 0;
    std::vector<uint64_t> bits;

    void Reset(int w, int h)
    {
        width = w;
        height = h;
        wordsPerRow = (w + 63) / 64;
        bits.assign(size_t(wordsPerRow) * size_t(h), 0);
    }

    // Bits a..b (inclusive) of a word-spanning range, as word-by-word masks.
    static uint64_t MaskFrom(int a) { return ~uint64_t(0) << (a & 63); }
    static uint64_t MaskTo(int b) { return ~uint64_t(0) >> (63 - (b & 63)); }

    bool Covered(int x0, int x1, int y0, int y1) const
    {
        const int w0 = x0 >> 6, w1 = x1 >> 6;
        const uint64_t first = MaskFrom(x0), last = MaskTo(x1);
        for (int y = y0; y <= y1; ++y) {
            const uint64_t* row = &bits[size_t(y) * size_t(wordsPerRow)];
            if (w0 == w1) {
                if ((row[w0] & first & last) != (first & last)) return false;
                continue;
            }
            if ((row[w0] & first) != first || (row[w1] & last) != last) return false;
            for (int w = w0 + 1; w < w1; ++w)
                if (row[w] != ~uint64_t(0)) return false;
        }
        return true;
    }

    void Cover(int x0, int x1, int y0, int y1)
    {
        const int w0 = x0 >> 6, w1 = x1 >> 6;
        const uint64_t first = MaskFrom(x0), last = MaskTo(x1);
        for (int y = y0; y <= y1; ++y) {
            uint64_t* row = &bits[size_t(y) * size_t(wordsPerRow)];
            if (w0 == w1) {
                row[w0] |= first & last;
                continue;
            }
            row[w0] |= first;
            row[w1] |= last;
            for (int w = w0 + 1; w < w1; ++w) row[w] = ~uint64_t(0);
        }
    }
};

// Pixels i whose centre i + 0.5 may lie in [c - reach, c + reach].
void TouchedSpan(double c, double reach, int& a, int& b)
{
    a = int(std::ceil(c - reach - 0.5));
    b = int(std::floor(c + reach - 0.5));
}

// Pixels i lying wholly within [c - reach, c + reach].
void CoveredSpan(double c, double reach, int& a, int& b)
{
    a = int(std::ceil(c - reach));
    b = int(std::floor(c + reach)) - 1;
}

std::vector<WindowDot> windowDots;
std::vector<uint8_t> keptDots;
CoverageBitmap coverage;

}  // namespace

DotDrawing dotDrawing = DotDrawingFromEnvironment();
int opaqueDotsSent = 0;

int CullCoveredDots(const std::vector<WindowDot>& dots, double pointSize, const PixelBox& region,
                    std::vector<uint8_t>& keep)
{
    keep.assign(dots.size(), 1);
    const int width = region.x1 - region.x0, height = region.y1 - region.y0;
    if (width <= 0 || height <= 0) {
        // Nothing can be drawn; only dots that may be drawn anywhere keep their place.
        int kept = 0;
        for (size_t i = 0; i < dots.size(); ++i) kept += keep[i] = dots[i].placed ? 0 : 1;
        return kept;
    }
    coverage.Reset(width, height);
    const double half = pointSize * 0.5;
    const double touchReach = half + safetyMargin, coverReach = half - safetyMargin;
    int kept = 0;
    for (size_t n = dots.size(); n-- > 0;) {
        const WindowDot& d = dots[n];
        if (!d.placed) {
            ++kept;
            continue;
        }
        // Pixels [x0, x1] by [y0, y1] of the region, clipped to it; false when nothing is left.
        int x0, x1, y0, y1;
        auto clipToRegion = [&] {
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, width - 1);
            y1 = std::min(y1, height - 1);
            return x0 <= x1 && y0 <= y1;
        };
        TouchedSpan(d.x - region.x0, touchReach, x0, x1);
        TouchedSpan(d.y - region.y0, touchReach, y0, y1);
        if (!clipToRegion() || coverage.Covered(x0, x1, y0, y1)) {
            keep[n] = 0;
            continue;
        }
        ++kept;
        // Whether the GL draws a dot whose centre is out of view is its own affair: such a
        // dot is sent, but covers nothing.
        if (!d.inside || coverReach <= 0.0) continue;
        CoveredSpan(d.x - region.x0, coverReach, x0, x1);
        CoveredSpan(d.y - region.y0, coverReach, y0, y1);
        if (clipToRegion()) coverage.Cover(x0, x1, y0, y1);
    }
    return kept;
}

int DrawOpaqueDots(const std::vector<OpaqueDot>& dots)
{
    float pointSize = 0.0f;
    if (dots.empty() || dotDrawing == DotDrawing::Plain || !FastWayHolds(pointSize)) {
        DrawPlain(dots);
        return opaqueDotsSent = int(dots.size());
    }

    // Only pixels inside the scissor box can change. Without one, an inside dot reaches at most
    // half its size past the viewport, and a dot out of view that the GL still draws may reach
    // the rest of the surface: black bars either side of a centred viewport are as wide as its
    // offset.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    PixelBox region;
    if (glIsEnabled(GL_SCISSOR_TEST)) {
        GLint box[4];
        glGetIntegerv(GL_SCISSOR_BOX, box);
        region = {box[0], box[1], box[0] + box[2], box[1] + box[3]};
    } else {
        const int reach = int(std::ceil(pointSize * 0.5 + safetyMargin)) + 1;
        const int growX = reach + std::max(viewport[0], 0), growY = reach + std::max(viewport[1], 0);
        region = {viewport[0] - growX, viewport[1] - growY, viewport[0] + viewport[2] + growX,
                  viewport[1] + viewport[3] + growY};
    }
    ProjectDots(dots, viewport, windowDots);
    const int kept = CullCoveredDots(windowDots, pointSize, region, keptDots);

    GLint depthFunc = GL_LESS;
    GLboolean depthMask = GL_TRUE;
    GLdouble depthRange[2] = {0.0, 1.0};
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetDoublev(GL_DEPTH_RANGE, depthRange);
    const bool blending = glIsEnabled(GL_BLEND);

    // Last dot first, all at one depth: the first to reach a pixel is the one on top.
    if (blending) glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDepthRange(0.5, 0.5);
    glBegin(GL_POINTS);
    for (size_t n = dots.size(); n-- > 0;) {
        if (!keptDots[n]) continue;
        const OpaqueDot& d = dots[n];
        glColor3d(d.shade, d.shade, 1.0);
        glVertex3d(d.x, d.y, d.z);
    }
    glEnd();
    glColor3d(dots.back().shade, dots.back().shade, 1.0);

    glDepthRange(depthRange[0], depthRange[1]);
    glDepthMask(depthMask);
    glDepthFunc(GLenum(depthFunc));
    glDisable(GL_DEPTH_TEST);
    if (blending) glEnable(GL_BLEND);
    return opaqueDotsSent = kept;
}
