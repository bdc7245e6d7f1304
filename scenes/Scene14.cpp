// Scene 14 — Morphing dot rosette. The dot disc's frame with numbers of its own: a smaller
// curve whose radial frequency falls every frame, so a fan of about 32 narrow petals through
// the centre morphs into fewer, wider loops and ends as a figure of two; the spectrum pulses in
// front while the music plays. Its state is its own, not the disc's.
// Depends on engine/ (state, timeline, dot curve) and OpenGL 1.1.
#include "Scenes.h"

#include <GL/gl.h>

#include "DemoState.h"
#include "DotCurve.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene14)

struct SceneState {
    SceneTimeline timeline{128, 780, 64};
    float dotCurveRadius = 5.0f;          // R
    float dotRadiusFrequency = 0.10008f;  // a: about 32 petals at first; passes zero on frame 782
    float dotTurnFrequency = 0.00205f;    // b: the fan spreads over about 120 degrees
};
static SceneState state;

void ResetScene14()
{
    state = SceneState();
}

// ---- Init

void InitScene14()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    SetUpDotScene();
    sceneRunning = true;
    showScene14 = true;
}

// ---- Draw

void DrawScene14()
{
    SceneTimelineStep(state.timeline);

    glPushMatrix();
    TurnDotFigure();  // by the previous frame's angles: the first frame is unrotated
    glEnable(GL_BLEND);
    DrawDotCurve(state.dotCurveRadius, state.dotRadiusFrequency, state.dotTurnFrequency);
    // A negative radial frequency only mirrors the petals; the curve stays well defined.
    state.dotRadiusFrequency = float(state.dotRadiusFrequency - 0.000128);
    state.dotTurnFrequency = float(state.dotTurnFrequency + 0.000002);
    glPopMatrix();

    DrawDotSceneSpectrum();
    // Unlike the disc, blending ends every frame off, with or without the music.
    glDisable(GL_BLEND);
}
