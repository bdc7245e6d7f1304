// Scenes — the fifteen timed scenes of the show. Each scene NN has InitSceneNN (prepares GL
// state and the shared numbers, then raises sceneRunning and showSceneNN), DrawSceneNN (one frame:
// its timeline step, then its drawing) and, where it has one, DoneSceneNN (puts back what it changed).
// Scene-local state lives in each scene's own source, in one block that ResetSceneNN puts back as
// it was at program start (a jump in the show does, for the scenes still to come).
#pragma once

void InitScene01();
void DrawScene01();
void ResetScene01();
void DoneScene01();
void InitScene02();
void DrawScene02();
void ResetScene02();
void InitScene03();
void DrawScene03();
void ResetScene03();
void DoneScene03();
void InitScene04();
void DrawScene04();
void ResetScene04();
void DoneScene04();
void InitScene05();
void DrawScene05();
void ResetScene05();
void DoneScene05();
void InitScene06();
void DrawScene06();
void ResetScene06();
void DoneScene06();
void InitScene07();
void DrawScene07();
void ResetScene07();
void InitScene08();
void DrawScene08();
void ResetScene08();
void DoneScene08();
void InitScene09();
void DrawScene09();
void ResetScene09();
void DoneScene09();
void InitScene10();
void DrawScene10();
void ResetScene10();
void DoneScene10();
void InitScene11();
void DrawScene11();
void ResetScene11();
void DoneScene11();
void InitScene12();
void DrawScene12();
void ResetScene12();
void DoneScene12();
void InitScene13();
void DrawScene13();
void ResetScene13();
void DoneScene13();
void InitScene14();
void DrawScene14();
void ResetScene14();
void InitScene15();
void DrawScene15();
void ResetScene15();
