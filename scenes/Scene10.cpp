// Scene 10 — Ring of pulsing cubes before a lit wall.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 900, 64};

void InitScene10()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene10 = true;
}

void DrawScene10()
{
    SceneTimelineStep(timeline);
}

void DoneScene10()
{
}
