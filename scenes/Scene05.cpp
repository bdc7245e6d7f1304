// Scene 05 — Nested glowing cubes and spectrum bars. Six cubes of edges 1 to 6 nested around
// the centre, each turned further than the one inside it, and a seventh of edge 32 turning
// slowly around them and the viewer; untextured, red and yellow, added onto a swirling textured
// backdrop so they glow through one another. During the pan-out their colours shift through
// grey to cyan and blue. The spectrum is drawn on top while the music plays.
// Depends on engine/ (state, timeline, scene kit, spectrum bars), the sound library's spectrum
// and OpenGL 1.1.
#include "Scenes.h"
#include "Scene05.h"

#include <GL/gl.h>

#include <cmath>

#include "DemoState.h"
#include "SceneKit.h"
#include "BarGraph.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene05)

struct SceneState {
    SceneTimeline timeline{128, 700, 128};
    int32_t cubeLevel = 255;  // only its low byte reaches the colours
    // The backdrop's texture-matrix swirl.
    float backdropTexScale = 1.0f;
    float backdropTexAngle = 1.0f;  // degrees
    float backdropTexShiftS = 0.0f;
    float backdropTexShiftT = 0.0f;  // always equal to the s shift
    float backdropTexPhase = 0.0f;
    float backdropTexStep = 0.005f;  // its sign turns at the bounds
};
static SceneState state;

void ResetScene05()
{
    state = SceneState();
}

static void SwirlBackdropTexture();
static void AdvanceFastSpin();
static void AdvanceSlowSpin();
static void DrawColorCube(float x, float y, float z, int size, GLubyte level);

// ---- Init

void InitScene05()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    // Blending itself is switched on by the Draw; lighting stays off.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_COLOR_MATERIAL);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    sceneRunning = true;
    showScene05 = true;
}

// ---- Draw

void DrawScene05()
{
    SceneTimelineStep(state.timeline);
    state.cubeLevel = CubeColorLevel(state.timeline.panOutFrames);

    glPushMatrix();

    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 12);
    SwirlBackdropTexture();
    DrawBackdropQuad(22.0f, 22.0f, -26.0f);

    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);

    // Every cube turns from the same saved values; only the slow step carries over to the
    // next frame.
    const float savedA = sceneParamA;
    const float savedC = sceneParamC;
    const float savedB = sceneParamB;
    const float savedClock = sceneClock;

    glPushMatrix();
    for (int k = 1; k <= 6; ++k) {
        glPushMatrix();
        AdvanceFastSpin();
        glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);
        glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
        glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);
        const float corner = -k / 2.0f;
        DrawColorCube(corner, corner, corner, k, GLubyte(state.cubeLevel));
        glPopMatrix();
    }

    sceneParamA = savedA;
    sceneParamC = savedC;
    sceneParamB = savedB;
    sceneClock = savedClock;
    AdvanceSlowSpin();
    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);
    DrawColorCube(-16.0f, -16.0f, -16.0f, 32, GLubyte(state.cubeLevel));
    glPopMatrix();

    sceneParamA = savedA;
    sceneParamC = savedC;
    sceneParamB = savedB;
    sceneClock = savedClock;
    AdvanceSlowSpin();

    glPopMatrix();

    DrawSpectrumOverTexturedScene(false);
}

int32_t CubeColorLevel(int32_t panOutFrames)
{
    // 255 until the pan-out, then 253, 251, ... 1. On the very last frame the pan-out has run
    // out and the rule would give -1, whose low byte would flash the first colours back for one
    // frame: the level holds at 1 instead.
    const int32_t level = 2 * panOutFrames - 1;
    return level < 1 ? 1 : level;
}

// ---- helpers

// The backdrop's texture matrix: scaled towards the picture's corner by a factor that swings
// between -2 and 2 (so the picture repeats, shrinks to a texel and mirrors), turned about its
// centre by up to 180 degrees each way, drifting slowly along the diagonal.
static void SwirlBackdropTexture()
{
    SetTextureMatrix([] {
        glScalef(state.backdropTexScale, state.backdropTexScale, state.backdropTexScale);
        glTranslatef(0.5f, 0.5f, 0.0f);
        glRotatef(state.backdropTexAngle, 0.0f, 0.0f, 1.0f);
        glTranslatef(-0.5f, -0.5f, 0.0f);
        glTranslatef(state.backdropTexShiftS, state.backdropTexShiftT, 0.0f);
    });

    state.backdropTexPhase = state.backdropTexPhase + state.backdropTexStep;
    TurnAtBounds(state.backdropTexPhase, state.backdropTexStep, 2.0f);
    state.backdropTexScale = float(2.0 * std::sin(state.backdropTexPhase * M_PI / 2.0));
    state.backdropTexAngle = float(90.0 * state.backdropTexPhase);
    state.backdropTexShiftS = float(state.backdropTexShiftS + std::sin(state.backdropTexPhase * M_PI) * 0.0078125);
    state.backdropTexShiftT = state.backdropTexShiftS;
}

static void AdvanceFastSpin()
{
    const double t = sceneClock;
    sceneParamA = float(16.0 * t);
    sceneParamC = float(16.0 * t);
    sceneParamB = sceneParamB + 6.0f;
    sceneClock = float(sceneClock + 0.6);
}

static void AdvanceSlowSpin()
{
    const float t = sceneClock;
    sceneParamA = t;
    sceneParamC = t;
    sceneParamB = sceneParamB + 1.5f;
    sceneClock = float(sceneClock + 0.1);
}

// A cube from (x, y, z) with edge `size`, one GL_QUADS batch, no normals or texture coordinates.
// Each face fades from its first corner (level, level, 255 - level) to the other three
// (level, 255 - level, 255 - level): yellow to red at 255, through grey, to cyan and blue at 1.
static void DrawColorCube(float x, float y, float z, int size, GLubyte level)
{
    const float s = float(size);
    const GLubyte L = level;
    const GLubyte H = GLubyte(255 - level);
    const float corners[6][4][3] = {
        {{x, y, z}, {x, y + s, z}, {x + s, y + s, z}, {x + s, y, z}},
        {{x, y, z + s}, {x, y + s, z + s}, {x + s, y + s, z + s}, {x + s, y, z + s}},
        {{x, y, z}, {x, y, z + s}, {x + s, y, z + s}, {x + s, y, z}},
        {{x, y + s, z}, {x, y + s, z + s}, {x + s, y + s, z + s}, {x + s, y + s, z}},
        {{x, y, z}, {x, y, z + s}, {x, y + s, z + s}, {x, y + s, z}},
        {{x + s, y, z}, {x + s, y, z + s}, {x + s, y + s, z + s}, {x + s, y + s, z}},
    };
    glBegin(GL_QUADS);
    for (const auto& face : corners) {
        for (int c = 0; c < 4; ++c) {
            if (c == 0) glColor3ub(L, L, H);
            else glColor3ub(L, H, H);
            glVertex3f(face[c][0], face[c][1], face[c][2]);
        }
    }
    glEnd();
}

// ---- Done

void DoneScene05()
{
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    ResetTextureAndModelviewMatrices();
}
