// Scene 01 — Bead rings, lattice and drifting panels. Three copies of a huge sphere-mapped bead
// ring sweep around the viewer, a green lattice of lines tumbles in black fog, five tinted
// picture panels drift across the view and start over, and the spectrum pulses in the middle
// while the music plays. The camera does not move.
// Depends on engine/ (state, timeline, scene kit, spectrum bars), models/ (Scene01Model), the
// sound library's spectrum and OpenGL 1.1.
#include "Scenes.h"
#include "Scene01.h"

#include <GL/gl.h>

#include <array>
#include <cmath>

#include "DemoState.h"
#include "PictureFrame.h"
#include "Models.h"
#include "SceneKit.h"
#include "BarGraph.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene01)

static const GLfloat fogColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
static const GLfloat fogDensity = 0.02f;

struct DriftingPanel {
    GLuint textureSlot;
    GLubyte red, green, blue;
    float halfWidth;
    float start[3];
    float change[3];
    bool movesRight;  // starts over once x >= 32 when moving right, x <= -32 when moving left
};

static const DriftingPanel panels[5] = {
    {1, 254, 242, 154, 3.4f, {-22.0f, -11.0f, -16.0f}, {0.05f, 0.03f, 0.03f}, true},
    {2, 169, 214, 245, 2.5f, {28.0f, -12.0f, -18.0f}, {-0.05f, 0.02f, 0.03f}, false},
    {3, 213, 153, 189, 6.0f, {-38.0f, 20.0f, -22.0f}, {0.05f, -0.03f, 0.03f}, true},
    {18, 12, 242, 9, 2.3f, {51.0f, -34.0f, -32.0f}, {-0.05f, 0.03f, 0.03f}, false},
    {19, 93, 227, 252, 3.0f, {58.0f, 36.0f, -36.0f}, {-0.05f, -0.03f, 0.03f}, false},
};
struct SceneState {
    SceneTimeline timeline{128, 1500, 128};
    // The ring animation, shared by the three copies: each DrawBeadRing call advances it.
    float ringClock = 0.0f;
    float ringAngleX = 0.0f;
    float ringAngleY = 0.0f;
    float ringAngleZ = 0.0f;
    float ringScale = 1.0f;
    float ringOffsetX = 1.0f;
    float ringOffsetY = 1.0f;
    // Where the panels are now; each starts at its start position.
    std::array<std::array<float, 3>, 5> panelPosition = [] {
        std::array<std::array<float, 3>, 5> start;
        for (int p = 0; p < 5; ++p)
            for (int axis = 0; axis < 3; ++axis) start[p][axis] = panels[p].start[axis];
        return start;
    }();
};
static SceneState state;

void ResetScene01()
{
    state = SceneState();
}

static void DrawBeadRing();
static void MoveDriftingPanels();
static void DrawDriftingPanel(const DriftingPanel& panel, const std::array<float, 3>& position);

// ---- Init

void InitScene01()
{
    // The loading screen's values of the four shared numbers are kept: the lattice starts from them.
    cameraTargetX = 0.0;

    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);

    // Fog is set up once here and switched on only around the lattice.
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, fogColor);
    glFogf(GL_FOG_DENSITY, fogDensity);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 10.0f);

    sceneRunning = true;
    showScene01 = true;
}

// ---- Draw

void DrawScene01()
{
    SceneTimelineStep(state.timeline, false);

    // The rings take whatever state the end of the previous frame left (the very first frame:
    // the loading screen's, with texturing still off).
    DrawBeadRing();
    glPushMatrix();
    glRotatef(120.0f, 0.0f, 0.0f, 1.0f);
    DrawBeadRing();
    glRotatef(120.0f, 0.0f, 0.0f, 1.0f);
    DrawBeadRing();
    glPopMatrix();

    glPushMatrix();
    MoveDriftingPanels();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_BLEND);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_FOG);

    const double t = sceneClock;
    sceneParamA = float(96.0 * std::cos(2.0 * t));
    sceneParamC = float(96.0 * std::sin(3.0 * t));
    sceneParamB = sceneParamB + 0.5f;
    sceneClock = float(sceneClock + 0.004);

    glTranslatef(sceneParamA * 0.125f, -sceneParamC * 0.125f, sceneParamA * 0.125f);
    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);
    DrawLineLattice(64.0f, 8.0f);

    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);  // still (GL_SRC_ALPHA, GL_ONE): the panels add their pictures
    glDisable(GL_DEPTH_TEST);
    glPopMatrix();

    for (int p = 0; p < 5; ++p) DrawDriftingPanel(panels[p], state.panelPosition[p]);

    DrawSpectrumOverTexturedScene(true);
}

// ---- helpers

// One copy of the bead ring, scaled to about 100 across and 300 deep and centred just in front
// of the eye, so it sweeps around the viewer. Advances the animation the three copies share.
static void DrawBeadRing()
{
    glPushMatrix();

    const double c = state.ringClock;
    state.ringAngleX = float(state.ringAngleX + std::cos(c * 0.0078125));
    state.ringAngleY = float(state.ringAngleY + 4.0 * std::sin(c * 0.015625));
    state.ringAngleZ = state.ringAngleZ + 0.5f;
    state.ringScale = float(25.0 + 0.125 * std::sin(c * 0.25));
    state.ringOffsetX = float(0.25 * std::sin(c * 0.03125) * std::cos(c / 11.0) * (1.0 / 6.0) * 4.5);
    state.ringOffsetY = float(0.125 * std::cos(c * 0.0625) * std::sin(c / 11.0) * (1.0 / 6.0) * 4.5);
    state.ringClock = float(state.ringClock + 0.0001);

    glPushMatrix();
    glTranslatef(state.ringOffsetX, state.ringOffsetY, 10.5f);
    glScalef(4.0f * state.ringScale, 4.0f * state.ringScale, 12.0f * state.ringScale);
    glRotatef(state.ringAngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(state.ringAngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(state.ringAngleZ, 0.0f, 0.0f, 1.0f);

    glBindTexture(GL_TEXTURE_2D, 8);
    EnableSphereMap();
    DrawModel(Scene01Model, true);  // the generated coordinates replace the sent ones

    glPopMatrix();
    glPopMatrix();
    DisableTexGen();
}

void DrawLineLattice(float extent, float spacing)
{
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_LINE_BIT);
    glLineWidth(PicturePixels(2.0f));
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glColor4f(0.0f, 0.8f, 0.0f, 1.0f);

    glBegin(GL_LINES);
    int level = int(extent);
    while (level >= 0) {
        const float l = float(level);
        for (float f = -extent; f <= extent; f = f + spacing) {
            glVertex3f(-extent, l, f);
            glVertex3f(extent, l, f);
            glVertex3f(f, l, extent);
            glVertex3f(f, l, -extent);
            glVertex3f(l, -extent, f);
            glVertex3f(l, extent, f);
            if (level > 0) {
                glVertex3f(-extent, -l, f);
                glVertex3f(extent, -l, f);
                glVertex3f(f, -l, extent);
                glVertex3f(f, -l, -extent);
                glVertex3f(-l, -extent, f);
                glVertex3f(-l, extent, f);
            }
        }
        level = int(level - spacing);
    }
    glEnd();

    glPopMatrix();
    glPopAttrib();  // the colour is not part of it: the lattice green stays current
}

static void MoveDriftingPanels()
{
    for (int p = 0; p < 5; ++p) {
        const DriftingPanel& panel = panels[p];
        std::array<float, 3>& position = state.panelPosition[p];
        for (int axis = 0; axis < 3; ++axis) position[axis] = position[axis] + panel.change[axis];
        const bool pastBound = panel.movesRight ? position[0] >= 32.0f : position[0] <= -32.0f;
        if (pastBound) {
            for (int axis = 0; axis < 3; ++axis) position[axis] = panel.start[axis];
        }
    }
}

// A panel two units high lying eight units behind its position, its picture tinted and added.
static void DrawDriftingPanel(const DriftingPanel& panel, const std::array<float, 3>& position)
{
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, panel.textureSlot);
    glTranslatef(position[0], position[1], position[2]);
    glColor3ub(panel.red, panel.green, panel.blue);
    DrawBackdropQuad(panel.halfWidth, 1.0f, -8.0f);
    glPopMatrix();
}

// ---- Done

void DoneScene01()
{
    cameraTargetX = 0.0;
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}
