// Scene 11 — Glowing lattice torus before a turning backdrop: a sphere-mapped lattice torus,
// added onto the frame so that it glows, circles and spins off-centre in front of a flat picture
// that turns slowly about its centre.
// Depends on engine/ (state, timeline, SceneKit), models/ (Scene11Model) and OpenGL 1.1.
#include "Scene11.h"

#include <GL/gl.h>

#include "DemoState.h"
#include "Models.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene11); its fields are in Scene11.h
static Scene11State state;

void ResetScene11()
{
    state = Scene11State();
}

static void SpinBackdropTexture();

void InitScene11()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    SetUpDepthTestedScene(0.0f, GL_LEQUAL);

    // No colour of its own: the white that comes in adds the torus's texels at full strength.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_TEXTURE_2D);

    sceneRunning = true;
    showScene11 = true;
}

void DrawScene11()
{
    SceneTimelineStep(state.timeline);

    // The torus: turned side-on, circling about x and spinning about its own axis, 1.6
    // degrees a frame each, off the centre by (-8, -4).
    glPushMatrix();
    const float t = sceneClock;
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(32.0f * t, 1.0f, 0.0f, 0.0f);
    glTranslatef(-8.0f, -4.0f, 0.0f);
    glRotatef(32.0f * t, 0.0f, 0.0f, 1.0f);
    sceneClock = float(double(sceneClock) + 0.05);

    // Drawn first, over the cleared screen, additively; it reflects through the texture
    // matrix the backdrop left in the frame before.
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 16);
    EnableSphereMap();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    DrawModel(Scene11Model);
    glPopMatrix();

    glDisable(GL_BLEND);
    DisableTexGen();

    // The backdrop behind it, opaque, with its own texture coordinates.
    SpinBackdropTexture();
    glBindTexture(GL_TEXTURE_2D, 17);
    DrawBackdropQuad(14.0f, 14.0f, -8.0f);
}

Scene11State ReadScene11State()
{
    return state;
}

void DoneScene11()
{
    DisableTexGen();
    glDisable(GL_TEXTURE_2D);
    ResetTextureAndModelviewMatrices();
}

// ---- helpers

// Turns the backdrop's picture about its centre. The texture matrix keeps this value until
// the next frame, so the next torus reflects with it too.
static void SpinBackdropTexture()
{
    SetTextureMatrix([] {
        glTranslatef(0.5f, 0.5f, 0.0f);
        glRotatef(2.0f * state.backdropAngle, 0.0f, 0.0f, 1.0f);
        glTranslatef(-0.5f, -0.5f, 0.0f);
    });
    state.backdropSpinPhase = float(double(state.backdropSpinPhase) + 0.005);
    state.backdropAngle = float(90.0 * double(state.backdropSpinPhase));
}
