// Scene 02 — Spinning dot disc. Sixteen thousand big square dots along the dot curve make a
// disc, dark blue at its centre and almost white at its rim, that spins about y and z and rocks
// slightly about x; the spectrum pulses in front of it while the music plays.
// Depends on engine/ (state, timeline, dot curve) and OpenGL 1.1.
#include "Scenes.h"

#include <GL/gl.h>

#include "DemoState.h"
#include "DotCurve.h"
#include "Timeline.h"

// ---- state: one block, as at program start; the show plays the scene once, and a jump in the
// show puts the block back as it was (ResetScene02)

struct SceneState {
    SceneTimeline timeline{128, 400, 128};
    float dotCurveRadius = 12.0f;       // R
    float dotRadiusFrequency = 0.001f;  // a: the disc's radius grows slowly along the curve
    float dotTurnFrequency = 0.5f;      // b: about 81 turns along the curve
};
static SceneState state;

void ResetScene02()
{
    state = SceneState();
}

// ---- Init

void InitScene02()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    SetUpDotScene();
    sceneRunning = true;
    showScene02 = true;
}

// ---- Draw

void DrawScene02()
{
    SceneTimelineStep(state.timeline);

    glPushMatrix();
    TurnDotFigure();  // by the previous frame's angles: the first frame is unrotated
    glEnable(GL_BLEND);
    DrawDotCurve(state.dotCurveRadius, state.dotRadiusFrequency, state.dotTurnFrequency);
    state.dotTurnFrequency = float(state.dotTurnFrequency + 0.000002);
    glPopMatrix();
    glDisable(GL_BLEND);

    // With the music, blending is on again after the bars and stays on for the next scene.
    DrawDotSceneSpectrum();
}
