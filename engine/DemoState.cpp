// DemoState — definitions and initial values of the program-wide variables.
#include "DemoState.h"

bool launcherCancelled = false;
bool fullScreen = true;

// Starts at 800 by 600, the size the dot scenes' sizes are given in; the header says it never
// changes.
int32_t screenWidth = 800;
int32_t screenHeight = 600;

char startDirectory[startDirectorySize] = {};

bool soundActive = false;
bool quitRequested = false;
bool sceneRunning = true;

// Every scene starts hidden; InitScene00 turns on the loading screen's flag.
bool showScene00 = false;
bool showScene01 = false;
bool showScene02 = false;
bool showScene03 = false;
bool showScene04 = false;
bool showScene05 = false;
bool showScene06 = false;
bool showScene07 = false;
bool showScene08 = false;
bool showScene09 = false;
bool showScene10 = false;
bool showScene11 = false;
bool showScene12 = false;
bool showScene13 = false;
bool showScene14 = false;
bool showScene15 = false;

float sceneClock = 0.0f;
float sceneParamA = 0.0f;
float sceneParamB = 0.0f;
float sceneParamC = 0.0f;
double cameraTargetX = 0.0;

// Only the four float numbers are zeroed; cameraTargetX keeps its value.
void ResetSceneNumbers()
{
    sceneClock = 0.0f;
    sceneParamA = 0.0f;
    sceneParamB = 0.0f;
    sceneParamC = 0.0f;
}
