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

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 800, 64};

// Angle of the next sphere; a whole turn per frame, so the spheres keep their angles.
static float sphereRingPhase = 4.0f;
static float spherePosition[3] = {0.0f, 0.0f, 0.0f};

static float lightPosition[4] = {3.0f, 30.0f, 3.0f, 1.0f};
static float spotDirection[3] = {-1.0f, -1.0f, -3.0f};

static float wallTexScale = 1.0f;
static float wallTexAngle = 1.0f;  // degrees
static float wallTexShiftS = 0.0f;
static float wallTexShiftT = 0.0f;
static float wallTexPhase = 0.0f;
static float wallTexStep = 0.005f;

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
    SwitchOnLight0(lightPosition, spotDirection);
    glEnable(GL_TEXTURE_2D);

    sceneRunning = true;
    showScene12 = true;
}

void DrawScene12()
{
    SceneTimelineStep(timeline);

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
        spherePosition[0] = float(3.0 * std::sin(double(sphereRingPhase)) * sceneParamA / 8.0);
        spherePosition[1] = float(3.0 * std::cos(double(sphereRingPhase)));
        spherePosition[2] = 0.0f;
        sphereRingPhase += 2.0 * M_PI / 3.0;

        glPushMatrix();
        glTranslatef(spherePosition[0], spherePosition[1], spherePosition[2]);
        glColor3ub(255, 128, 64);
        DrawTexturedSphere(2.0, 32, 32);  // a fresh quadric per sphere
        glPopMatrix();
    }

    glPopMatrix();  // back to the camera

    glBindTexture(GL_TEXTURE_2D, wallTexture);
    TumbleWallTexture();

    // The light swings with the tumble, given in the camera's frame (last sphere, this frame's
    // angles).
    spotDirection[1] = sceneParamA * spherePosition[1];
    spotDirection[2] = sceneParamC * spherePosition[0];
    lightPosition[0] = 2.0f * sceneParamA;
    lightPosition[2] = 2.0f * sceneParamA;
    PlaceLight0(lightPosition, spotDirection);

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
    SetTextureMatrix([] {
        glScalef(wallTexScale, wallTexScale, wallTexScale);
        glTranslatef(0.5f, 0.5f, 0.0f);
        glRotatef(wallTexAngle, 1.0f, 1.0f, 0.0f);
        glTranslatef(-0.5f, -0.5f, 0.0f);
        glTranslatef(wallTexShiftS, wallTexShiftT, 0.0f);
    });

    // The constant term outweighs the tumble's, so the phase keeps growing past 2 and from then
    // on the step turns round every frame.
    wallTexPhase = float(wallTexPhase + sceneParamA * double(wallTexStep) / 16.0 + 0.025);
    TurnAtBounds(wallTexPhase, wallTexStep, 2.0f);
    wallTexScale = float(5.0 * std::sin(M_PI * wallTexPhase / 16.0));
    wallTexAngle = float(90.0 * wallTexPhase);
    wallTexShiftS = float(wallTexShiftS + std::sin(M_PI * wallTexPhase) / 128.0);
    wallTexShiftT = -wallTexShiftS;
}

void DoneScene12()
{
    // Texturing stays on and red stays current: the next scene starts in it.
    ResetTextureAndModelviewMatrices();
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
}

Scene12Numbers ReadScene12Numbers()
{
    Scene12Numbers n{};
    n.timeline = timeline;
    n.sphereRingPhase = sphereRingPhase;
    for (int i = 0; i < 3; ++i) {
        n.spherePosition[i] = spherePosition[i];
        n.spotDirection[i] = spotDirection[i];
    }
    for (int i = 0; i < 4; ++i) n.lightPosition[i] = lightPosition[i];
    n.wallTexScale = wallTexScale;
    n.wallTexAngle = wallTexAngle;
    n.wallTexShiftS = wallTexShiftS;
    n.wallTexShiftT = wallTexShiftT;
    n.wallTexPhase = wallTexPhase;
    n.wallTexStep = wallTexStep;
    return n;
}
