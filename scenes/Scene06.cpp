// Scene 06 — Zooming picture with two floating overlays.
// Depends on engine/ (state, timeline) and OpenGL 1.1.
#include "Scenes.h"

#include "DemoState.h"
#include "Timeline.h"

// ---- state: set once at program start; nothing resets it, so the scene plays once per run
static int32_t holdFrames = 600;

void InitScene06()
{
    ResetSceneNumbers();
    cameraTargetX = 0.0;
    sceneRunning = true;
    showScene06 = true;
}

void DrawScene06()
{
    holdFrames -= 1;
    if (holdFrames == 0) sceneRunning = false;
}

void DoneScene06()
{
}
