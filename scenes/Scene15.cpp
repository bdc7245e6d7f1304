// Scene 15 — Closing two-texture picture and music fade-out.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 2000, 128};

void InitScene15()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene15 = true;
}

void DrawScene15()
{
    SceneTimelineCount(timeline);
    SceneTimelineEndTest(timeline);
}
