// Scene 14 — Morphing dot rosette.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 780, 64};

void InitScene14()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene14 = true;
}

void DrawScene14()
{
    SceneTimelineStep(timeline);
}
