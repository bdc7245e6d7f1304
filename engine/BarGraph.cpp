// BarGraph — the 39-bar graph of the music's spectrum: the arithmetic of one bar as a pure
// function, and the drawing, two smooth-shaded quads per band. Depends on OpenGL 1.1.
#include "BarGraph.h"

#include <GL/gl.h>

#include "DemoState.h"
#include "SoundLibrary.h"

SpectrumBar ComputeSpectrumBar(int band, float value, bool useLevelAlpha)
{
    SpectrumBar bar;
    bar.x = static_cast<float>(band * 0.35 - 7.0);
    float h = value * 4.0f;
    // Quiet bands are shown five times taller, so that they still show.
    if (!(h >= 0.2f)) h = h * 5.0f;
    bar.h = h;
    float level = h * 64.0f - 1.0f;
    if (!(level >= 100.0f)) level = 100.0f;
    if (!useLevelAlpha) {
        bar.alpha = 255;
    } else if (level >= 255.0f) {
        // A band above 1.0 is as loud as can be shown: full alpha, never a wrapped byte.
        bar.alpha = 255;
    } else {
        bar.alpha = static_cast<uint8_t>(static_cast<int>(level));  // truncation, as a level is
    }
    return bar;
}

void DrawSpectrumBars(const float* spectrum, bool useLevelAlpha, bool mirrored)
{
    for (int i = 0; i < spectrumBarCount; ++i) {
        SpectrumBar bar = ComputeSpectrumBar(i, spectrum[i], useLevelAlpha);
        float right = static_cast<float>(bar.x + 0.4);

        glBegin(GL_QUADS);
        glColor4ub(255, 0, 0, bar.alpha);
        glVertex3f(bar.x, bar.h, 0.0f);
        glColor4ub(0, 255, 0, bar.alpha);
        glVertex3f(bar.x, 0.0f, 0.0f);
        glColor4ub(0, 255, 0, bar.alpha);
        glVertex3f(right, 0.0f, 0.0f);
        glColor4ub(255, 0, 0, bar.alpha);
        glVertex3f(right, bar.h, 0.0f);
        glEnd();

        if (mirrored) {
            glBegin(GL_QUADS);
            glColor4ub(0, 255, 0, bar.alpha);
            glVertex3f(bar.x, 0.0f, 0.0f);
            glColor4ub(255, 0, 0, bar.alpha);
            glVertex3f(bar.x, -bar.h, 0.0f);
            glColor4ub(255, 0, 0, bar.alpha);
            glVertex3f(right, -bar.h, 0.0f);
            glColor4ub(0, 255, 0, bar.alpha);
            glVertex3f(right, 0.0f, 0.0f);
            glEnd();
        }
    }
    glColor3f(1.0f, 1.0f, 1.0f);
}

void DrawSpectrumOverTexturedScene(bool useLevelAlpha)
{
    glPushMatrix();
    if (soundActive) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDisable(GL_TEXTURE_2D);
        DrawSpectrumBars(FSOUND_DSP_GetSpectrum(), useLevelAlpha, true);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glPopMatrix();
}
