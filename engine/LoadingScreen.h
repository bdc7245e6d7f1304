// LoadingScreen — scene 00: the extruded word "Loading..." drawn once by the sequencer while
// the sound starts and the textures load.
// Depends on DemoState, models/.
#pragma once

void InitScene00();
void DrawScene00();
void DoneScene00();
