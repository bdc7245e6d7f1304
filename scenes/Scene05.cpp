// Scene 05 — Nested glowing cubes and spectrum bars.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 700, 128};

void InitScene05()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene05 = true;
}

void DrawScene05()
{
    SceneTimelineStep(timeline);
}

void DoneScene05()
{
}
