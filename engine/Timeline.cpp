// Timeline — the shared scene timeline rule.
#include "Timeline.h"

#include "DemoState.h"

void SceneTimelineCount(SceneTimeline& t, bool moveCamera)
{
    // The hold also runs down during the pan-in, so the hold counter is the scene's clock.
    if (t.panInFrames != 0) {
        t.panInFrames -= 1;
        t.holdFrames -= 1;
        if (moveCamera) cameraTargetX -= 1.0;
    }
    if (t.panInFrames == 0 && t.holdFrames != 0) {
        t.holdFrames -= 1;
    }
    if (t.holdFrames == 0 && t.panOutFrames != 0) {
        t.panOutFrames -= 1;
        if (moveCamera) cameraTargetX -= 1.0;
    }
}

void SceneTimelineEndTest(const SceneTimeline& t)
{
    if (t.holdFrames == 0 && t.panOutFrames == 0) sceneRunning = false;
}

void SceneTimelineStep(SceneTimeline& t, bool moveCamera)
{
    SceneTimelineCount(t, moveCamera);
    SceneTimelineEndTest(t);
}
