// Scene 04 — Ring of balls before a lit wall.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 900, 64};

void InitScene04()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene04 = true;
}

void DrawScene04()
{
    SceneTimelineStep(timeline);
}

void DoneScene04()
{
}
