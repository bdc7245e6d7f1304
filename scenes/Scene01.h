// Scene01 — the part of scene 01 that is worth calling on its own: the line lattice.
// Depends on OpenGL 1.1.
#pragma once

// A cubic lattice of green lines `spacing` apart filling the cube from -extent to extent
// (867 lines for 64, 8), line width 2, unlit and unblended. Restores the enables, the lighting
// and the line state it changes; the lattice green stays the current colour.
void DrawLineLattice(float extent, float spacing);
