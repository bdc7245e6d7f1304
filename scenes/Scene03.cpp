// Scene 03 — Chain ring in a reflecting tunnel.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 600, 64};

void InitScene03()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene03 = true;
}

void DrawScene03()
{
    SceneTimelineStep(timeline);
}

void DoneScene03()
{
}
