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

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 900, 64};

// Angle of the next ball. It grows by a whole turn every frame and is never wrapped: its float
// rounding lets the balls creep slowly backwards along the ring, and that creep is the look.
static float ballRingPhase = 4.0f;
static float ballRingRadius = 3.0f;
static float ballPosition[3] = {0.0f, 0.0f, 0.0f};

static float lightPosition[4] = {3.0f, 30.0f, 3.0f, 1.0f};
static float spotDirection[3] = {-1.0f, -1.0f, -3.0f};

static float wallTexScale = 1.0f;
static float wallTexAngle = 1.0f;  // degrees
static float wallTexShiftS = 0.0f;
static float wallTexShiftT = 0.0f;
static float wallTexPhase = 0.0f;
static float wallTexStep = 0.005f;

static int32_t overlayDelay = 300;
static int32_t overlayFrames = 500;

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
    SwitchOnLight0(lightPosition, spotDirection);

    sceneRunning = true;
    showScene04 = true;
}

void DrawScene04()
{
    SceneTimelineStep(timeline);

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
        const double phi = ballRingPhase;
        // The ring's plane leans over towards x with sceneParamA.
        ballPosition[0] = float(std::sin(phi) * ballRingRadius * (sceneParamA / 16.0));
        ballPosition[1] = float(std::cos(phi) * ballRingRadius * 1.2);
        ballPosition[2] = float(std::sin(phi) * ballRingRadius);
        ballRingPhase += M_PI / 16.0;

        glPushMatrix();
        glTranslatef(ballPosition[0], ballPosition[1], ballPosition[2]);
        DrawTexturedBall();
        glPopMatrix();
    }

    glPopMatrix();  // back to the camera

    glBindTexture(GL_TEXTURE_2D, wallTexture);
    SwirlWallTexture();

    // The light hangs above the wall and follows the last ball, given in world coordinates.
    lightPosition[0] = 0.5f * ballPosition[0];
    lightPosition[1] = 0.5f * ballPosition[1];
    PlaceLight0(lightPosition, spotDirection);

    DrawBackdropQuad(14.0f, 14.0f, -12.0f);

    glPopMatrix();  // outer

    glPushMatrix();
    if (overlayDelay != 0) {
        overlayDelay -= 1;
    } else if (overlayFrames != 0) {
        DrawOverlay();
        overlayFrames -= 1;
    }
    glPopMatrix();
}

// ---- helpers

// Sets the wall's texture matrix from the current values, then moves them on. The matrix stays
// set after the frame, so next frame's balls wear it too.
static void SwirlWallTexture()
{
    SetTextureMatrix([] {
        glScalef(wallTexScale, wallTexScale, wallTexScale);
        glTranslatef(0.5f, 0.5f, 0.0f);
        glRotatef(wallTexAngle, 0.0f, 0.0f, 1.0f);
        glTranslatef(-0.5f, -0.5f, 0.0f);
        glTranslatef(wallTexShiftS, wallTexShiftT, 0.0f);
    });

    // A triangle wave between about -2 and 2: the scale passes through zero and reaches +-1.
    wallTexPhase += wallTexStep;
    TurnAtBounds(wallTexPhase, wallTexStep, 2.0f);
    wallTexScale = float(std::sin(wallTexPhase * M_PI / 2.0));
    wallTexAngle = float(90.0 * wallTexPhase);
    wallTexShiftS = float(wallTexShiftS + std::sin(wallTexPhase * M_PI) / 128.0);
    wallTexShiftT = wallTexShiftS;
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

Scene04Numbers ReadScene04Numbers()
{
    return {timeline,
            ballRingPhase,
            {ballPosition[0], ballPosition[1], ballPosition[2]},
            wallTexScale,
            wallTexAngle,
            wallTexShiftS,
            wallTexShiftT,
            wallTexPhase,
            wallTexStep,
            overlayDelay,
            overlayFrames};
}
