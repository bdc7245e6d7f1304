// Scene 04 — Ring of balls before a lit wall. Thirty-two textured balls on an oval ring that
// tumbles and leans; behind them a lit wall whose texture swirls (zooms through zero, turns about
// its centre, drifts); one point light follows the last ball; for 500 frames in the middle a
// masked picture bobs in the upper right corner.
// Depends on engine/ (state, timeline, scene kit) and OpenGL 1.1 + GLU.
#include "Scene04.h"

#include <GL/gl.h>

#include <cmath>

#include "DemoState.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene04); its fields are in Scene04.h
static Scene04State state;

void ResetScene04()
{
    state = Scene04State();
}

// Texture slots.
static constexpr GLuint ballTexture = 5;
static constexpr GLuint wallTexture = 4;
static constexpr GLuint overlayMask = 23;
static constexpr GLuint overlayPicture = 22;

static void SwirlWallTexture();
static void DrawTexturedBall();
static void DrawOverlay();

void InitScene04()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);

    // Only position and direction: the light keeps GL's other defaults (no cut-off), so it
    // shines all round.
    SwitchOnLight0(state.lightPosition, state.spotDirection);

    sceneRunning = true;
    showScene04 = true;
}

void DrawScene04()
{
    SceneTimelineStep(state.timeline);

    glPushMatrix();  // outer: the wall's level
    glPushMatrix();  // inner: the ring's tumble

    // The tumble uses last frame's angles; this frame's are computed below.
    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);

    const double t = sceneClock;
    sceneParamA = float(128.0 * std::cos(t) * 0.3183098861837907);
    sceneParamC += 2.0;
    sceneParamB += 0.5;
    sceneClock += 0.05;

    glBindTexture(GL_TEXTURE_2D, ballTexture);
    // The loop runs on a float, as it always has: 32 passes, then it stands just above 2 pi.
    for (float a = 0.0f; a < 2.0 * M_PI; a += M_PI / 16.0) {
        const double phi = state.ballRingPhase;
        // The ring's plane leans over towards x with sceneParamA.
        state.ballPosition[0] = float(std::sin(phi) * state.ballRingRadius * (sceneParamA / 16.0));
        state.ballPosition[1] = float(std::cos(phi) * state.ballRingRadius * 1.2);
        state.ballPosition[2] = float(std::sin(phi) * state.ballRingRadius);
        state.ballRingPhase += M_PI / 16.0;

        glPushMatrix();
        glTranslatef(state.ballPosition[0], state.ballPosition[1], state.ballPosition[2]);
        DrawTexturedBall();
        glPopMatrix();
    }

    glPopMatrix();  // back to the camera

    glBindTexture(GL_TEXTURE_2D, wallTexture);
    SwirlWallTexture();

    // The light hangs above the wall and follows the last ball, given in world coordinates.
    state.lightPosition[0] = 0.5f * state.ballPosition[0];
    state.lightPosition[1] = 0.5f * state.ballPosition[1];
    PlaceLight0(state.lightPosition, state.spotDirection);

    DrawBackdropQuad(14.0f, 14.0f, -12.0f);

    glPopMatrix();  // outer

    glPushMatrix();
    if (state.overlayDelay != 0) {
        state.overlayDelay -= 1;
    } else if (state.overlayFrames != 0) {
        DrawOverlay();
        state.overlayFrames -= 1;
    }
    glPopMatrix();
}

// ---- helpers

// Sets the wall's texture matrix from the current values, then moves them on. The matrix stays
// set after the frame, so next frame's balls wear it too.
static void SwirlWallTexture()
{
    SetSwirlTextureMatrix(state.wall, 0.0f, 0.0f, 1.0f);

    // A triangle wave between about -2 and 2: the scale passes through zero and reaches +-1.
    state.wall.phase += state.wall.step;
    TurnAtBounds(state.wall.phase, state.wall.step, 2.0f);
    state.wall.scale = float(std::sin(state.wall.phase * M_PI / 2.0));
    state.wall.angle = float(90.0 * state.wall.phase);
    state.wall.shiftS = float(state.wall.shiftS + std::sin(state.wall.phase * M_PI) / 128.0);
    state.wall.shiftT = state.wall.shiftS;
}

// A fresh quadric per ball, thirty-two times a frame.
static void DrawTexturedBall()
{
    DrawTexturedSphere(0.4, 24, 24);
}

// The picture in the upper right corner, bobbing in depth with the clock of this frame.
static void DrawOverlay()
{
    glTranslatef(9.0f, 8.0f, float(0.5 * std::sin(16.0 * sceneClock)));
    DrawMaskedOverlay(overlayMask, overlayPicture, 4.0f, -13.0f, true);
}

void DoneScene04()
{
    // Texturing stays on for the next scene.
    ResetTextureAndModelviewMatrices();
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
}

Scene04State ReadScene04State()
{
    return state;
}
