// DotCurve — what the two dot scenes (the spinning disc and the morphing rosette) draw alike:
// sixteen thousand big square dots along one parametric curve, dark blue at its start and
// almost white at its end; the GL state both start from; the figure's turn; and the spectrum
// drawn in front of it. Each scene calls these with its own numbers and keeps its own state.
// Depends on OpenGL 1.1, DemoState, the spectrum bars and the sound library's spectrum.
#pragma once

// The curve's parameter runs from 0 in steps of 0.063 (a 32-bit float sum) while below 1024.
constexpr float dotCurveEnd = 1024.0f;
constexpr float dotCurveStep = 0.063f;
// The side of every dot, in pixels of the 800 by 600 picture (scaled with the picture).
constexpr float dotSize = 32.0f;

// Smooth shading, black clear colour, clear depth 1, colour material, blend function
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); lighting, light 0, depth test and texturing off.
void SetUpDotScene();

// Rotates the current matrix by the previous frame's angles (sceneParamA about x, sceneParamC
// about y, sceneParamB about z), then advances them: a rocking of at most 1.27 degrees about x
// from sceneClock, 2 degrees a frame about y, 1.5 about z; sceneClock += 0.05.
void TurnDotFigure();

// Draws the dots in order of increasing t, later dots over earlier ones, as one GL_POINTS
// batch would (through DrawOpaqueDots, which shades each pixel once; it relies on being drawn
// first after the frame's clear, and on nothing after it in the frame depth-testing, as
// DrawDotSceneSpectrum does not). The dot at t lies at x = sin(a t) R cos(b t),
// y = sin(a t) R sin(b t), z = cos(t) R sin(t), coloured (u, u, 1) with u = t / 1024 - 0.1 (OpenGL clamps the negative
// start to pure blue). Leaves the point size at 32 and the colour at the last dot's.
// Returns the number of dots sent to the GL.
int DrawDotCurve(float radius, float radiusFrequency, float turnFrequency);

// While the music plays: the mirrored spectrum bars, added in front of everything (depth test
// off, which the fast dots before them rely on, blending on with (GL_SRC_ALPHA, GL_ONE)), then the blend function back to
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) and the colour white; blending stays on. Inside a
// matrix push and pop either way.
void DrawDotSceneSpectrum();
