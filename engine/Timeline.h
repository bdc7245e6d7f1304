// Timeline — the pan-in / hold / pan-out step that every timed scene runs once per frame.
// Each scene keeps its own counters and calls SceneTimelineStep with them.
// Depends on DemoState.
#pragma once

#include <cstdint>

struct SceneTimeline {
    int32_t panInFrames;
    int32_t holdFrames;
    int32_t panOutFrames;
};

// One frame of the timeline rule. With moveCamera, each pan-in and pan-out frame moves
// cameraTargetX by -1.0. On the frame where hold and pan-out have both run out, clears
// sceneRunning. The frame is drawn in full either way.
void SceneTimelineStep(SceneTimeline& t, bool moveCamera = true);

// The counting half alone (pan-in, hold, pan-out, camera), for scenes that do other work
// between the counting and the end test (the closing scene's fade).
void SceneTimelineCount(SceneTimeline& t, bool moveCamera = true);

// The end test alone: clears sceneRunning once hold and pan-out have run out.
void SceneTimelineEndTest(const SceneTimeline& t);
