// RenderContactSheet — draws every model alone, lit and turned, through the program's own face
// walk, into one picture for a look: three rows of three views, then the greeting across the
// bottom. Two-sided lighting shows a face wound against its normals as dark.
// Usage: tarnis-models-sheet OUT.png
// Depends on the platform layer (headless GL surface, PNG writing), OpenGL 1.1 and the models.
#include "Backend.h"
#include "Forms.h"
#include "Models.h"
#include "OffscreenSurface.h"
#include "PngFile.h"
#include "WindowSystem.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

const int cellW = 320, cellH = 240, bottomH = 120;
const int sheetW = cellW * 3, sheetH = cellH * 3 + bottomH;

struct View {
    const Model* model;
    float colour[3];
    float turnX, turnY, turnZ;  // degrees, applied x, then y, then z
    float zoom;                 // 1: the whole model fits the cell
    float centre[3];            // model point in the middle of the cell
};

float BoundingRadius(const Model& m)
{
    float r = 0;
    for (int i = 0; i < m.positionCount; ++i) {
        const float* p = m.positions + 3 * i;
        r = std::max(r, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    }
    return r;
}

void DrawView(const View& v, int x, int y, int w, int h)
{
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glClearColor(0.12f, 0.13f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const float r = BoundingRadius(*v.model) / v.zoom;
    const float aspect = float(w) / float(h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (aspect >= 1) glOrtho(-r * aspect, r * aspect, -r, r, -40 * r * v.zoom, 40 * r * v.zoom);
    else glOrtho(-r, r, -r / aspect, r / aspect, -40 * r * v.zoom, 40 * r * v.zoom);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The lights stay fixed to the viewer: a key light from the upper left and a dim fill.
    const float key[4] = {-0.5f, 0.6f, 1.0f, 0.0f}, fill[4] = {0.7f, -0.3f, 0.4f, 0.0f};
    const float white[4] = {1, 1, 1, 1}, dim[4] = {0.35f, 0.35f, 0.4f, 1}, ambient[4] = {0.18f, 0.18f, 0.2f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, key);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_POSITION, fill);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, dim);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glRotatef(v.turnX, 1, 0, 0);
    glRotatef(v.turnY, 0, 1, 0);
    glRotatef(v.turnZ, 0, 0, 1);
    glTranslatef(-v.centre[0], -v.centre[1], -v.centre[2]);
    glColor3fv(v.colour);
    DrawModel(*v.model);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    HeadlessOptions options;
    options.width = sheetW;
    options.height = sheetH;
    OffscreenSurface surface;
    if (!OpenOffscreenSurface(options, surface)) {
        std::fprintf(stderr, "tarnis-models-sheet: no GL surface\n");
        return 1;
    }

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const float specular[4] = {0.5f, 0.5f, 0.5f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 40);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glShadeModel(GL_SMOOTH);

    const View grid[9] = {
        {&LoadingModel, {0.55f, 0.55f, 1.0f}, 15, -25, 0, 1.0f, {0, 0, 0}},
        {&Scene01Model, {0.9f, 0.8f, 0.5f}, 35, 20, 0, 1.0f, {0, 0, 0}},
        {&Scene01Model, {0.9f, 0.8f, 0.5f}, 30, 0, 0, 14.0f, {0, 0, 0.5f}},  // close-up of the beads
        {&Scene03ModelA, {0.75f, 0.8f, 0.85f}, 20, 30, 0, 1.0f, {0, 0, 0}},
        {&Scene03ModelB, {0.85f, 0.85f, 0.9f}, -50, 0, 10, 1.0f, {0, 0, 0}},
        {&Scene08Model, {0.8f, 0.85f, 0.95f}, 25, -35, 0, 1.0f, {0, 0, 0}},
        {&Scene09Model, {0.9f, 0.75f, 0.6f}, -60, 15, 0, 1.0f, {0, 0, 0}},
        {&Scene11Model, {0.5f, 0.9f, 0.7f}, -40, 15, 0, 1.0f, {0, 0, 0}},
        {&Scene13ModelA, {0.95f, 0.35f, 0.4f}, 10, 30, 0, 1.0f, {0, 0, 0}},
    };
    for (int i = 0; i < 9; ++i) {
        const int col = i % 3, row = i / 3;
        DrawView(grid[i], col * cellW, sheetH - (row + 1) * cellH, cellW, cellH);
    }
    const View greeting{&Scene13ModelB, {0.95f, 0.85f, 0.45f}, 0, -15, 0, 7.6f, {0, 0, 0}};
    DrawView(greeting, 0, 0, sheetW, bottomH);
    glFinish();

    std::vector<uint8_t> pixels(size_t(sheetW) * sheetH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, sheetW, sheetH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    CloseOffscreenSurface(surface);
    if (!WritePng(argv[1], sheetW, sheetH, pixels.data(), true)) {
        std::fprintf(stderr, "tarnis-models-sheet: cannot write %s\n", argv[1]);
        return 3;
    }
    return 0;
}
