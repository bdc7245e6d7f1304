// Scene 10 — Ring of pulsing cubes before a lit wall. Sixteen textured cubes on a ring of radius
// 3 that tumbles about the centre, each growing and shrinking at its own rate (some turn inside
// out); behind them a lit wall whose texture pulses and turns; the light follows the animation;
// for 400 frames in the middle a masked picture wobbles in the lower left corner.
// Depends on engine/ (state, timeline, scene kit) and OpenGL 1.1.
#include "Scene10.h"

#include <GL/gl.h>

#include <cmath>

#include "DemoState.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene10); its fields are in Scene10.h
static Scene10State state;

void ResetScene10()
{
    state = Scene10State();
}

// Texture slots.
static constexpr GLuint cubeTexture = 4;
static constexpr GLuint wallTexture = 5;
static constexpr GLuint overlayMask = 21;
static constexpr GLuint overlayPicture = 20;

static void PulseWallTexture();
static void DrawTexturedCube();
static void DrawOverlay();

void InitScene10()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    SetUpDepthTestedScene(0.0f, GL_LEQUAL);

    // Only position and direction: the light keeps GL's other defaults (no cut-off).
    SwitchOnLight0(state.lightPosition, state.spotDirection);
    glEnable(GL_TEXTURE_2D);

    sceneRunning = true;
    showScene10 = true;
}

void DrawScene10()
{
    SceneTimelineStep(state.timeline);

    glPushMatrix();  // outer: the wall's level
    glPushMatrix();  // inner: the ring's tumble

    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);  // last frame's angles
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);

    const double t = sceneClock;
    sceneParamA = float(64.0 * std::sin(t) / M_PI);
    sceneParamC += 2.0;
    sceneParamB += 0.5;
    sceneClock += 0.05;

    // Sixteen passes of a float loop (it stands just above 2 pi after them). Each cube's size
    // swings at a rate set by its place a on the ring; the first (a = 0) has no size at all.
    for (float a = 0.0f; a < 2.0 * M_PI; a += M_PI / 8.0) {
        state.cubePosition[0] = float(3.0 * std::sin(double(state.cubeRingPhase)));
        state.cubePosition[1] = float(3.0 * std::cos(double(state.cubeRingPhase)));
        state.cubePosition[2] = 0.0f;
        state.cubeRingPhase += M_PI / 8.0;
        const float halfSize = float(std::sin(double(a) * state.cubeRingPhase / 360.0));
        state.cubeHalfSize[0] = state.cubeHalfSize[1] = state.cubeHalfSize[2] = halfSize;

        glBindTexture(GL_TEXTURE_2D, cubeTexture);
        glPushMatrix();
        glTranslatef(state.cubePosition[0], state.cubePosition[1], state.cubePosition[2]);
        DrawTexturedCube();
        glPopMatrix();
    }

    glPopMatrix();  // back to the camera

    glBindTexture(GL_TEXTURE_2D, wallTexture);
    PulseWallTexture();

    // The light swings with the tumble, given in the camera's frame (last cube, this frame's
    // angles).
    state.spotDirection[1] = sceneParamA * state.cubePosition[1];
    state.spotDirection[2] = sceneParamC * state.cubePosition[0];
    state.lightPosition[0] = 2.0f * sceneParamA;
    state.lightPosition[2] = 2.0f * sceneParamA;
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
// set after the frame, so next frame's cubes wear it too.
static void PulseWallTexture()
{
    SetTextureMatrix([] {
        glScalef(state.wallTexScale, state.wallTexScale, state.wallTexScale);
        glTranslatef(0.5f, 0.5f, 0.0f);
        glRotatef(state.wallTexAngle, 0.0f, 0.0f, 1.0f);
        glTranslatef(-0.5f, -0.5f, 0.0f);
    });

    // The constant term outweighs the tumble's, so the phase keeps growing past 2 and from then
    // on the step turns round every frame.
    state.wallTexPhase = float(state.wallTexPhase + sceneParamA * double(state.wallTexStep) / 16.0 + 0.025);
    TurnAtBounds(state.wallTexPhase, state.wallTexStep, 2.0f);
    state.wallTexScale = float(std::sin(state.wallTexPhase * M_PI / 4.0) + 2.5);
    state.wallTexAngle = float(state.wallTexAngle + std::sin(double(state.wallTexScale)));
}

// One batch of six faces of half extents cubeHalfSize; a negative size turns it inside out.
static void DrawTexturedCube()
{
    const float x = state.cubeHalfSize[0], y = state.cubeHalfSize[1], z = state.cubeHalfSize[2];
    glBegin(GL_QUADS);
    // front
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(-x, -y, z);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(x, -y, z);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(x, y, z);
    glTexCoord2f(0.0f, 1.0f); glVertex3f(-x, y, z);
    // back
    glNormal3f(0.0f, 0.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(-x, -y, -z);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(-x, y, -z);
    glTexCoord2f(0.0f, 1.0f); glVertex3f(x, y, -z);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(x, -y, -z);
    // top
    glNormal3f(0.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, 1.0f); glVertex3f(-x, y, -z);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(-x, y, z);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(x, y, z);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(x, y, -z);
    // bottom
    glNormal3f(0.0f, -1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(-x, -y, -z);
    glTexCoord2f(0.0f, 1.0f); glVertex3f(x, -y, -z);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(x, -y, z);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(-x, -y, z);
    // right
    glNormal3f(1.0f, 0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(x, -y, -z);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(x, y, -z);
    glTexCoord2f(0.0f, 1.0f); glVertex3f(x, y, z);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(x, -y, z);
    // left
    glNormal3f(-1.0f, 0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(-x, -y, -z);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(-x, -y, z);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(-x, y, z);
    glTexCoord2f(0.0f, 1.0f); glVertex3f(-x, y, -z);
    glEnd();
}

// The picture in the lower left corner, wobbling in depth with the clock of this frame.
static void DrawOverlay()
{
    glTranslatef(-9.0f, -9.0f, float(0.5 * std::sin(16.0 * sceneClock)));
    DrawMaskedOverlay(overlayMask, overlayPicture, 2.5f, -13.0f, true);
}

void DoneScene10()
{
    // Texturing stays on for the next scene.
    ResetTextureAndModelviewMatrices();
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
}

Scene10State ReadScene10State()
{
    return state;
}
