// Scene 02 — Spinning dot disc.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 400, 128};

void InitScene02()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene02 = true;
}

void DrawScene02()
{
    SceneTimelineStep(timeline);
}
