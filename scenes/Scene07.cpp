// Scene 07 — Nested translucent boxes.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 700, 64};

void InitScene07()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene07 = true;
}

void DrawScene07()
{
    SceneTimelineStep(timeline);
}
