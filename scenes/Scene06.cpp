// Scene 06 — Zooming picture with two floating overlays. A picture fills the screen and zooms:
// it opens out from its centre, rests at its own size, and closes in on its centre again. Two
// masked pictures float over it on looping paths, from frame 201 and from frame 301. The view
// looks straight ahead throughout.
// Depends on engine/ (state, scene kit) and OpenGL 1.1.
#include "Scene06.h"

#include <GL/gl.h>

#include <cmath>

#include "DemoState.h"
#include "SceneKit.h"
#include "Scenes.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene06); its fields are in Scene06.h
static Scene06State state;

void ResetScene06()
{
    state = Scene06State();
}

// Texture slots.
static constexpr GLuint pictureTexture = 14;
static constexpr GLuint overlayAMask = 25;
static constexpr GLuint overlayAPicture = 24;
static constexpr GLuint overlayBMask = 27;
static constexpr GLuint overlayBPicture = 26;

static void ZoomPictureTexture();

void InitScene06()
{
    ResetSceneNumbers();
    cameraTargetX = 0.0;  // this scene does not pan

    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);

    sceneRunning = true;
    showScene06 = true;
}

void DrawScene06()
{
    state.holdFrames -= 1;
    if (state.holdFrames == 0) sceneRunning = false;

    glBindTexture(GL_TEXTURE_2D, pictureTexture);
    ZoomPictureTexture();
    DrawBackdropQuad(17.3f, 13.0f, -17.0f);  // at this depth it fills the view

    glPushMatrix();
    sceneClock += 0.05;
    const double t = sceneClock;
    if (state.overlayADelay != 0) {
        state.overlayADelay -= 1;
    } else if (state.overlayAFrames != 0) {
        glTranslatef(float(4.0 + 5.0 * std::sin(2.0 * t)), float(4.0 + 5.0 * std::cos(t)), 0.0f);
        DrawMaskedOverlay(overlayAMask, overlayAPicture, 4.1f, -13.0f, false);
        state.overlayAFrames -= 1;
    }
    glPopMatrix();

    glPushMatrix();
    if (state.overlayBDelay != 0) {
        state.overlayBDelay -= 1;
    } else if (state.overlayBFrames != 0) {
        glTranslatef(float(4.0 * std::sin(t)), float(4.0 * std::cos(2.0 * t)), 0.0f);
        DrawMaskedOverlay(overlayBMask, overlayBPicture, 5.6f, -15.0f, false);
        state.overlayBFrames -= 1;
    }
    glPopMatrix();

    // With the music on, the next scene inherits an additive blend and full white; without it,
    // the overlay's (GL_ONE, GL_ONE) stays. Nothing is drawn here.
    if (soundActive) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }
}

// ---- helpers

// Scales the picture about its centre by the zoom of the previous frame (at zoom 0 the whole
// screen is the centre texel), then moves the zoom on; the phase turns it back at +-1.5.
static void ZoomPictureTexture()
{
    SetTextureMatrix([] {
        glTranslatef(0.5f, 0.5f, 0.0f);
        if (state.pictureZoom <= 1.0f) glScalef(state.pictureZoom, state.pictureZoom, state.pictureZoom);
        glTranslatef(-0.5f, -0.5f, 0.0f);
    });

    state.pictureZoomPhase += state.pictureZoomStep;
    TurnAtBounds(state.pictureZoomPhase, state.pictureZoomStep, 1.5f);
    state.pictureZoom += state.pictureZoomStep;
}

void DoneScene06()
{
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    ResetTextureAndModelviewMatrices();
}

Scene06State ReadScene06State()
{
    return state;
}
