// Scene 08 — Linked rings: two interlocked sphere-mapped rings tumble and swell in the middle
// of scene 07's boxes. The scene has no clock of its own: it is drawn before scene 07 in every
// frame and turns with the clock and angles scene 07 left in the frame before. Its own timeline
// only counts; scene 07 always ends the step first. DoneScene08 closes the joint step.
// Depends on engine/ (state, timeline, SceneKit), models/ (Scene08Model) and OpenGL 1.1.
#include "Scene08.h"

#include <cmath>

#include <GL/gl.h>

#include "DemoState.h"
#include "Models.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene08); its fields are in Scene08.h
static Scene08State state;

void ResetScene08()
{
    state = Scene08State();
}

void InitScene08()
{
    ResetSceneNumbers();

    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 8);
    EnableSphereMap();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    sceneRunning = true;
    showScene08 = true;
}

void DrawScene08()
{
    glPushMatrix();

    SceneTimelineStep(state.timeline, false);

    // The rings breathe once every 2 pi / 0.08 frames, between about 0.88 and 1.52.
    const float pulse = float(std::sin(0.1 * double(sceneClock)) * 0.3183098861837907);
    state.ringScale = float(double(pulse) + 1.2);

    glPushMatrix();
    glRotatef(sceneParamB, 1.0f, 0.0f, 0.0f);
    glRotatef(float(4.0 * double(sceneParamC)), 0.0f, 1.0f, 0.0f);
    glRotatef(float(4.0 * double(sceneParamA)), 0.0f, 0.0f, 1.0f);
    glScalef(state.ringScale, state.ringScale, state.ringScale);

    // Scene 07 switches generation off every frame for its walls; the rings need it back.
    glBindTexture(GL_TEXTURE_2D, 8);
    EnableSphereMap();

    // In the current colour (1, 1, 1, 0.5): added at half strength in the step's first frame,
    // while the blending InitScene07 switched on is still on; opaque afterwards.
    DrawModel(Scene08Model);

    glPopMatrix();
    glPopMatrix();
}

Scene08State ReadScene08State()
{
    return state;
}

void DoneScene08()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    DisableTexGen();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
}
