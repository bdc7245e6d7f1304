// Scene 11 — Glowing lattice torus before a turning backdrop.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 700, 64};

void InitScene11()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene11 = true;
}

void DrawScene11()
{
    SceneTimelineStep(timeline);
}

void DoneScene11()
{
}
