// BarGraph — the 39-bar graph of the music's spectrum, green at the base, red at the tip,
// optionally mirrored below the base line. Keeps no state; changes no GL state but the colour.
// Depends on OpenGL 1.1.
#pragma once

#include <cstdint>

constexpr int spectrumBarCount = 39;

// What one band becomes: its left edge, its height and its alpha byte.
struct SpectrumBar {
    float x;
    float h;
    uint8_t alpha;
};
SpectrumBar ComputeSpectrumBar(int band, float value, bool useLevelAlpha);

void DrawSpectrumBars(const float* spectrum, bool useLevelAlpha, bool mirrored);

// The bar graph laid over a textured, depth-tested frame while the music plays (scenes 01 and
// 05), inside its own matrix push: depth test off, additive blending, texturing off for the
// bars, the spectrum read right before; then texturing and depth test on, blending off and the
// colour white. Without the music it draws nothing and reads no spectrum.
void DrawSpectrumOverTexturedScene(bool useLevelAlpha);
