// Scene 12 — Orbiting spheres before a tumbling red wall. Three lit, textured orange spheres sit
// a third of a turn apart on a ring that tumbles and breathes in width (through zero, when they
// line up on the vertical); behind them a lit red wall whose picture zooms, tilts and drifts.
// The red is left current for the next scene.
// Depends on engine/ (state, timeline, scene kit) and OpenGL 1.1 + GLU.
#include "Scene12.h"

#include <GL/gl.h>

#include <cmath>

#include "DemoState.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene12); its fields are in Scene12.h
static Scene12State state;

void ResetScene12()
{
    state = Scene12State();
}

// Texture slots.
static constexpr GLuint sphereTexture = 5;
static constexpr GLuint wallTexture = 4;

static void TumbleWallTexture();

void InitScene12()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    SetUpDepthTestedScene(0.0f, GL_LEQUAL);

    // Only position and direction: the light keeps GL's other defaults (no cut-off).
    SwitchOnLight0(state.lightPosition, state.spotDirection);
    glEnable(GL_TEXTURE_2D);

    sceneRunning = true;
    showScene12 = true;
}

void DrawScene12()
{
    SceneTimelineStep(state.timeline);

    glPushMatrix();
    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);  // last frame's angles
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);

    const double t = sceneClock;
    sceneParamA = float(64.0 * std::sin(t) / M_PI);
    sceneParamC += 2.0;
    sceneParamB += 0.5;
    sceneClock += 0.05;

    glBindTexture(GL_TEXTURE_2D, sphereTexture);
    // Three passes of a float loop; the loop variable only counts.
    for (float a = 0.0f; a < 2.0 * M_PI; a += 2.0 * M_PI / 3.0) {
        // The ring's width follows sceneParamA / 8 and passes through zero.
        state.spherePosition[0] = float(3.0 * std::sin(double(state.sphereRingPhase)) * sceneParamA / 8.0);
        state.spherePosition[1] = float(3.0 * std::cos(double(state.sphereRingPhase)));
        state.spherePosition[2] = 0.0f;
        state.sphereRingPhase += 2.0 * M_PI / 3.0;

        glPushMatrix();
        glTranslatef(state.spherePosition[0], state.spherePosition[1], state.spherePosition[2]);
        glColor3ub(255, 128, 64);
        DrawTexturedSphere(2.0, 32, 32);  // a fresh quadric per sphere
        glPopMatrix();
    }

    glPopMatrix();  // back to the camera

    glBindTexture(GL_TEXTURE_2D, wallTexture);
    TumbleWallTexture();

    // The light swings with the tumble, given in the camera's frame (last sphere, this frame's
    // angles).
    state.spotDirection[1] = sceneParamA * state.spherePosition[1];
    state.spotDirection[2] = sceneParamC * state.spherePosition[0];
    state.lightPosition[0] = 2.0f * sceneParamA;
    state.lightPosition[2] = 2.0f * sceneParamA;
    PlaceLight0(state.lightPosition, state.spotDirection);

    // The wall in the camera's frame; red stays current after the frame.
    glColor3ub(255, 0, 0);
    DrawBackdropQuad(14.0f, 14.0f, -12.0f);
}

// ---- helpers

// Sets the wall's texture matrix from the current values (the turn is about the diagonal axis
// (1, 1, 0), so the picture tilts), then moves them on. The matrix stays set after the frame, so
// next frame's spheres wear it too.
static void TumbleWallTexture()
{
    SetSwirlTextureMatrix(state.wall, 1.0f, 1.0f, 0.0f);

    // The constant term outweighs the tumble's, so the phase keeps growing past 2 and from then
    // on the step turns round every frame.
    state.wall.phase = float(state.wall.phase + sceneParamA * double(state.wall.step) / 16.0 + 0.025);
    TurnAtBounds(state.wall.phase, state.wall.step, 2.0f);
    state.wall.scale = float(5.0 * std::sin(M_PI * state.wall.phase / 16.0));
    state.wall.angle = float(90.0 * state.wall.phase);
    state.wall.shiftS = float(state.wall.shiftS + std::sin(M_PI * state.wall.phase) / 128.0);
    state.wall.shiftT = -state.wall.shiftS;
}

void DoneScene12()
{
    // Texturing stays on and red stays current: the next scene starts in it.
    ResetTextureAndModelviewMatrices();
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
}

Scene12State ReadScene12State()
{
    return state;
}
