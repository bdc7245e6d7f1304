// Scene 13 — Spinning heart, flying greetings and spectrum bars: a sphere-mapped heart tumbles
// and pulses before a backdrop of the same picture; after 250 frames a long line of 3D greeting
// text flies in from the right, slanted and rocking; while the music plays the spectrum bars lie
// over everything. Nothing sets a colour before the drawing: the red scene 12 leaves tints the
// scene until the bars' closing white (so without sound it stays red).
// Depends on engine/ (state, timeline, SceneKit, spectrum bars), models/ (Scene13ModelA/B),
// platform/SoundLibrary (the spectrum) and OpenGL 1.1.
#include "Scene13.h"

#include <cmath>
#include <cstdint>

#include <GL/gl.h>

#include "DemoState.h"
#include "Models.h"
#include "SceneKit.h"
#include "Scenes.h"
#include "SoundLibrary.h"
#include "BarGraph.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene13); its fields are in Scene13.h
static Scene13State state;

void ResetScene13()
{
    state = Scene13State();
}

void InitScene13()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;

    glEnable(GL_COLOR_MATERIAL);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 13);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    sceneRunning = true;
    showScene13 = true;
}

void DrawScene13()
{
    SceneTimelineStep(state.timeline);

    glBindTexture(GL_TEXTURE_2D, 13);
    EnableSphereMap();

    // The heart's x angle also drives its size; the y turn runs at half that angle a frame.
    const double t = sceneClock;
    sceneParamA = float((4.0 * std::sin(t) + 3.0) / 2.0);
    sceneParamC = float(double(sceneParamC) + double(sceneParamA) / 2.0);
    sceneParamB = float(double(sceneParamB) + 8.0 * std::cos(2.0 * t));
    sceneClock = float(double(sceneClock) + 0.05);

    // The heart, turned by this frame's angles.
    glPushMatrix();
    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);
    const float size = float(double(sceneParamA) / 3.0 + 0.3);
    glScalef(size, size, size);
    DrawModel(Scene13ModelA);
    glPopMatrix();

    // The backdrop: the heart's picture, flat.
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, 13);
    DisableTexGen();
    DrawBackdropQuad(17.3f, 13.0f, -17.0f);
    glPopMatrix();

    // The greeting text flies along its own x axis, which the 55-degree turn points back and
    // to the right: 0.02 a frame to the left and towards the viewer, rocking about x.
    if (state.greetingDelay != 0) {
        state.greetingDelay -= 1;
    } else {
        glPushMatrix();
        const double u = sceneClock;
        state.greetingTilt = float(4.0 * std::sin(u) - 4.0 * std::cos(u));
        glTranslatef(9.0f, 0.0f, 0.0f);
        glRotatef(55.0f, 0.0f, 1.0f, 0.0f);
        glRotatef(state.greetingTilt, 1.0f, 0.0f, 0.0f);
        glTranslatef(-2.0f * state.greetingSlide, 0.0f, 0.0f);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glBindTexture(GL_TEXTURE_2D, 1);
        DrawModel(Scene13ModelB);
        state.greetingSlide = float(double(state.greetingSlide) + 0.01);
        glPopMatrix();
    }

    // The bars, in the camera's frame. Their closing white is what every later frame is
    // drawn in; without sound nothing is read or drawn and the colour stays as it came.
    glPushMatrix();
    if (soundActive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_TEXTURE_2D);
        DrawSpectrumBars(FSOUND_DSP_GetSpectrum(), true, true);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glPopMatrix();
}

Scene13State ReadScene13State()
{
    return state;
}

void DoneScene13()
{
    DisableTexGen();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
}
