// Scene 03 — Chain ring in a reflecting tunnel. The viewer sits inside the spiky ball, stretched
// six times along the viewing axis into a tunnel whose studded walls tumble and wobble; in its
// middle a closed chain of ten links spins and breathes. Both meshes are sphere-mapped, so they
// look like reflecting metal. No spectrum.
// Depends on engine/ (state, timeline, scene kit), models/ (Scene03ModelA, Scene03ModelB) and
// OpenGL 1.1.
#include "Scenes.h"

#include <GL/gl.h>

#include <cmath>

#include "DemoState.h"
#include "Models.h"
#include "SceneKit.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene03)

struct SceneState {
    SceneTimeline timeline{128, 600, 64};
    float tunnelClock = 0.0f;   // phase of the tunnel's wobble, radians
    float tunnelAngleX = 0.0f;  // degrees
    float tunnelAngleY = 0.0f;
    float tunnelAngleZ = 0.0f;
};
static SceneState state;

void ResetScene03()
{
    state = SceneState();
}

static void DrawTunnel();

// ---- Init

void InitScene03()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    // Neither the clear colour nor the current colour is set: the textures are modulated by
    // the colour the disc scene left.
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 9);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_BLEND);
    EnableSphereMap();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    sceneRunning = true;
    showScene03 = true;
}

// ---- Draw

void DrawScene03()
{
    SceneTimelineStep(state.timeline);

    // The ring's wobble and spin; drawn with the new values.
    sceneParamA = float(std::sin(double(sceneClock)) * 0.3183098861837907);  // sin / pi
    sceneParamC = sceneParamC + 2.0f;
    sceneParamB = sceneParamB + 0.5f;
    sceneClock = float(sceneClock + 0.05);

    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, 10);
    DrawTunnel();

    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);
    const float s = sceneParamA + 2.0f;  // breathes between about 1.68 and 2.32
    glScalef(s, s, s);
    glBindTexture(GL_TEXTURE_2D, 9);
    DrawModel(Scene03ModelB);
    glPopMatrix();
}

// ---- helpers

// The spiky ball seen from inside, with the texture that is bound.
static void DrawTunnel()
{
    glPushMatrix();

    const double u = state.tunnelClock;
    state.tunnelAngleX = float(state.tunnelAngleX + 2.0 * std::sin(u));
    state.tunnelAngleY = float(state.tunnelAngleY + 2.0 * std::cos(u));
    state.tunnelAngleZ = state.tunnelAngleZ + 0.5f;
    state.tunnelClock = float(state.tunnelClock + 0.01);

    // The scale comes before the turns, so it stretches the already turned ball: the tunnel
    // stays long along the viewing axis while its walls tumble.
    glPushMatrix();
    glScalef(1.0f, 1.0f, 6.0f);
    glRotatef(state.tunnelAngleX, 1.0f, 0.0f, 0.0f);
    glRotatef(state.tunnelAngleY, 0.0f, 1.0f, 0.0f);
    glRotatef(state.tunnelAngleZ, 0.0f, 0.0f, 1.0f);
    DrawModel(Scene03ModelA);
    glPopMatrix();

    glPopMatrix();
}

// ---- Done

void DoneScene03()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    DisableTexGen();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
}
