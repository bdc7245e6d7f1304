// Scene 13 — Spinning heart, flying greetings and spectrum bars.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 1700, 128};

void InitScene13()
{
    ResetSceneNumbers();
    cameraTargetX = 128.0;
    sceneRunning = true;
    showScene13 = true;
}

void DrawScene13()
{
    SceneTimelineStep(timeline);
}

void DoneScene13()
{
}
