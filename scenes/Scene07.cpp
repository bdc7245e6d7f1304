// Scene 07 — Nested translucent boxes: the viewer sits inside three nested boxes whose walls add
// half of one picture onto the frame, so they glow through one another while they tumble. This
// scene owns the step it shares with scene 08: it pans, ends the step, and drives the clock and
// the angles that scene 08 reads one frame later.
// Depends on engine/ (state, timeline, SceneKit) and OpenGL 1.1.
#include "Scene07.h"

#include <cmath>

#include <GL/gl.h>
#include <GL/glext.h>

#include "DemoState.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene07); its fields are in Scene07.h
static Scene07State state;

void ResetScene07()
{
    state = Scene07State();
}

static void DrawNestedBoxes();

void InitScene07()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);

    // Half strength, added: this colour stays current for the whole step (scene 08 too).
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_BLEND);

    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    sceneRunning = true;
    showScene07 = true;
}

void DrawScene07()
{
    glPushMatrix();
    glEnable(GL_BLEND);

    SceneTimelineStep(state.timeline);

    // x turns with the clock one to one; y swings as t * sin(t / 256), first faster, then back.
    const float t = sceneClock;
    sceneParamA = float(std::sin(M_PI / 2.0) * double(t));
    sceneParamC = float(std::sin(double(sceneParamA) * 0.00390625) * double(t));
    sceneParamB = float(double(sceneParamB) + 1.5);
    sceneClock = float(double(sceneClock) + 0.8);

    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);
    DrawNestedBoxes();

    // Blending goes off here, so scene 08 draws its rings opaque from the second frame on.
    glDisable(GL_BLEND);
    glPopMatrix();
}

Scene07State ReadScene07State()
{
    return state;
}

// ---- helpers

// One face of a box: its own quad, corners given as texture coordinate, then position.
struct BoxCorner {
    float s, t;
    float x, y, z;  // in units of the half edge
};

static const BoxCorner boxFaces[6][4] = {
    // front (z = h)
    {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}},
    // left (x = -h)
    {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}},
    // back (z = -h)
    {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}},
    // right (x = h)
    {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}},
    // top (y = h)
    {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}},
    // bottom (y = -h)
    {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}},
};

static void DrawNestedBoxes()
{
    // Each wall shows the whole picture once; clamping keeps the far edge's texels from
    // bleeding in along the border. The wrap is stored with texture 11 and lasts the run.
    glBindTexture(GL_TEXTURE_2D, 11);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    DisableTexGen();  // scene 08 switched it on for its rings

    // The eye, 14 from the centre, is inside even the smallest box whatever the turn.
    const float halfEdges[3] = {20.0f, 18.0f, 16.0f};
    for (float h : halfEdges) {
        for (const auto& face : boxFaces) {
            glBegin(GL_QUADS);
            for (const BoxCorner& c : face) {
                glTexCoord2f(c.s, c.t);
                glVertex3f(c.x * h, c.y * h, c.z * h);
            }
            glEnd();
        }
    }
}
