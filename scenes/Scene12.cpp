// Scene 12 — Orbiting spheres before a tumbling red wall.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 800, 64};

void InitScene12()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene12 = true;
}

void DrawScene12()
{
    SceneTimelineStep(timeline);
}

void DoneScene12()
{
}
