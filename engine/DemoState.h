// DemoState — the program-wide variables through which the windows, the sequencer and the
// scenes talk to each other. Plain globals, used on the GUI thread only; no accessors.
// Depends on nothing.
#pragma once

#include <cstdint>

// Launcher's choice.
extern bool launcherCancelled;
extern bool fullScreen;

// The full-screen mode and client size; never changed.
extern int32_t screenWidth;
extern int32_t screenHeight;

// Current directory captured when the demo window is created; root of every texture path.
constexpr int startDirectorySize = 4096;
extern char startDirectory[startDirectorySize];

// Sequencer handshake.
extern bool soundActive;
extern bool quitRequested;
extern bool sceneRunning;

// Which scenes the render tick draws (00 is the loading screen, drawn by the sequencer itself).
extern bool showScene00;
extern bool showScene01;
extern bool showScene02;
extern bool showScene03;
extern bool showScene04;
extern bool showScene05;
extern bool showScene06;
extern bool showScene07;
extern bool showScene08;
extern bool showScene09;
extern bool showScene10;
extern bool showScene11;
extern bool showScene12;
extern bool showScene13;
extern bool showScene14;
extern bool showScene15;

// The four shared per-scene numbers (32-bit floats by design) and the camera's target.
extern float sceneClock;
extern float sceneParamA;
extern float sceneParamB;
extern float sceneParamC;
extern double cameraTargetX;

// Resets the four shared numbers, as the Inits of scenes 02 to 15 do.
void ResetSceneNumbers();
