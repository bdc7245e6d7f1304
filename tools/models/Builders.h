// Builders — the procedures that make each of the show's nine meshes, ready to print.
// The geometric ones depend on the standard library only; the lettering on FreeType (the
// glyph outlines of a DejaVu font) and GLU's tessellator (the flat caps).
#pragma once

#include "Mesh.h"

Mesh BuildBeadRing();
Mesh BuildSpikyBall();
Mesh BuildChainRing();
Mesh BuildLinkedRings();
Mesh BuildSpikedTorus();
Mesh BuildLatticeTorus();
Mesh BuildHeart();

struct LetteringRecipe {
    const char* name;
    const char* fontFile;
    const char* text;
    Vec3 halfExtents;
    int outlinePoints;     // points of all contours together, after flattening the curves
    double tracking;       // extra advance between glyphs, in ems (negative draws them closer)
    double creaseDegrees;  // side normals split where the outline turns by more than this
};
Mesh BuildLettering(const LetteringRecipe& recipe);

// Adds the triangle a, b, c, turning it round if need be so that its corners run
// counter-clockwise seen from the side that `outward` points to.
void AddTriangleFacing(Mesh& mesh, std::array<int, 3> p, std::array<int, 3> n, Vec3 outward,
                       std::array<int, 3> t = {0, 1, 2});

// Counts the separate pieces of a mesh: groups of faces joined through shared positions.
int CountPieces(const Mesh& mesh);
