// Scene 09 — Spiked torus before a zooming backdrop.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 1000, 64};

void InitScene09()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene09 = true;
}

void DrawScene09()
{
    SceneTimelineStep(timeline);
}

void DoneScene09()
{
}
