// Scene 01 — Bead rings, lattice and drifting panels.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static SceneTimeline timeline{128, 1500, 128};

void InitScene01()
{
    cameraTargetX = 0.0;
    sceneRunning = true;
    showScene01 = true;
}

void DrawScene01()
{
    SceneTimelineStep(timeline, false);
}

void DoneScene01()
{
    cameraTargetX = 0.0;
}
