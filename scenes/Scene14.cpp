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

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 780, 64};

static float dotCurveRadius = 5.0f;          // R
static float dotRadiusFrequency = 0.10008f;  // a: about 32 petals at first; passes zero on frame 782
static float dotTurnFrequency = 0.00205f;    // b: the fan spreads over about 120 degrees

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
    SceneTimelineStep(timeline);

    glPushMatrix();
    TurnDotFigure();  // by the previous frame's angles: the first frame is unrotated
    glEnable(GL_BLEND);
    DrawDotCurve(dotCurveRadius, dotRadiusFrequency, dotTurnFrequency);
    // A negative radial frequency only mirrors the petals; the curve stays well defined.
    dotRadiusFrequency = float(dotRadiusFrequency - 0.000128);
    dotTurnFrequency = float(dotTurnFrequency + 0.000002);
    glPopMatrix();

    DrawDotSceneSpectrum();
    // Unlike the disc, blending ends every frame off, with or without the music.
    glDisable(GL_BLEND);
}
