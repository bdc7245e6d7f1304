// Scene 09 — Spiked torus before a zooming backdrop. A sphere-mapped spiked torus tumbles in the
// middle of the screen before a flat picture that scrolls upwards and pulses in zoom (through a
// mirrored, turned picture down to a single texel).
// Depends on engine/ (state, timeline, scene kit), models/ and OpenGL 1.1.
#include "Scene09.h"

#include <GL/gl.h>

#include <cmath>

#include "DemoState.h"
#include "Models.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene09); its fields are in Scene09.h
static Scene09State state;

void ResetScene09()
{
    state = Scene09State();
}

// Texture slots.
static constexpr GLuint backdropTexture = 7;
static constexpr GLuint torusTexture = 15;

static void ZoomBackdropTexture();

void InitScene09()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    SetUpDepthTestedScene(1.0f, GL_LEQUAL);

    glBindTexture(GL_TEXTURE_2D, torusTexture);
    EnableSphereMap();

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);

    sceneRunning = true;
    showScene09 = true;
}

void DrawScene09()
{
    SceneTimelineStep(state.timeline);

    // The backdrop, added onto the black with its own texture coordinates.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, backdropTexture);
    DisableTexGen();
    ZoomBackdropTexture();
    DrawBackdropQuad(17.3f, 13.0f, -17.0f, 1.0f - state.backdropScroll, -state.backdropScroll);
    state.backdropScroll += 0.004;
    if (state.backdropScroll > 1.0f) state.backdropScroll -= 1.0;  // exactly 1.0 stays
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    // The torus. This quarter turn is outside the scene's own push: it holds until the render
    // tick pops its matrix at the end of the frame.
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glPushMatrix();
    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);  // last frame's angles
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);

    const double t = sceneClock;
    sceneParamA = float(sceneParamA + 1.5 * std::sin(t / M_PI));
    sceneParamC = float(sceneParamC + 2.0 * std::cos(t / M_PI));
    sceneParamB = float(1.5 * std::sin(t) * std::cos(t));
    sceneClock += 0.01;

    // White from the backdrop's colour, opaque, depth-tested; reflections by sphere mapping.
    glBindTexture(GL_TEXTURE_2D, torusTexture);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    DrawModel(Scene09Model);
    glPopMatrix();
}

// ---- helpers

// Sets the backdrop's texture matrix from the current zoom (turned half round about the centre),
// then moves the zoom on: from the second frame it swings between -8 and 0.
static void ZoomBackdropTexture()
{
    SetTextureMatrix([] {
        glTranslatef(0.5f, 0.5f, 0.0f);
        glScalef(state.backdropZoom, state.backdropZoom, 0.0f);
        glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
        glTranslatef(-0.5f, -0.5f, 0.0f);
    });

    state.backdropZoomPhase += 0.005;
    state.backdropZoom = float(4.0 * std::sin(4.0 * state.backdropZoomPhase) - 4.0);
}

void DoneScene09()
{
    DisableTexGen();
    glDisable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    ResetTextureAndModelviewMatrices();
}

Scene09State ReadScene09State()
{
    return state;
}
