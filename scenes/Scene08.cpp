// Scene 08 — Linked rings.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 1700, 128};

void InitScene08()
{
    ResetSceneNumbers();
    sceneRunning = true;
    showScene08 = true;
}

void DrawScene08()
{
    SceneTimelineStep(timeline, false);
}

void DoneScene08()
{
}
