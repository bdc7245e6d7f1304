// DotCurve — the dot scenes' shared frame parts. Depends on OpenGL 1.1, DemoState, the
// opaque dot drawing, the spectrum bars and the sound library's spectrum.
#include "DotCurve.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "DemoState.h"
#include "OpaqueDots.h"
#include "PictureFrame.h"
#include "SoundLibrary.h"
#include "BarGraph.h"

void SetUpDotScene()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_COLOR_MATERIAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
}

void TurnDotFigure()
{
    glRotatef(sceneParamA, 1.0f, 0.0f, 0.0f);
    glRotatef(sceneParamC, 0.0f, 1.0f, 0.0f);
    glRotatef(sceneParamB, 0.0f, 0.0f, 1.0f);

    sceneParamA = float(std::sin(double(sceneClock)) * (1.0 / M_PI) * 4.0);
    sceneParamC = sceneParamC + 2.0f;
    sceneParamB = sceneParamB + 1.5f;
    sceneClock = float(sceneClock + 0.05);
}

int DrawDotCurve(float radius, float radiusFrequency, float turnFrequency)
{
    // Every dot has the same size, so it is set once and the dots go in one batch; only their
    // order (increasing t, the whiter ones on top) matters to the picture.
    static std::vector<OpaqueDot> dots;
    dots.clear();
    for (float t = 0.0f; t < dotCurveEnd; t = t + dotCurveStep) {
        const double spread = std::sin(double(radiusFrequency) * t) * radius;
        OpaqueDot d;
        d.x = float(spread * std::cos(double(turnFrequency) * t));
        d.y = float(spread * std::sin(double(turnFrequency) * t));
        d.z = float(std::cos(double(t)) * radius * std::sin(double(t)));
        d.shade = t / 1024.0 - 0.1;
        dots.push_back(d);
    }
    glPointSize(PicturePixels(dotSize));
    return DrawOpaqueDots(dots);
}

void DrawDotSceneSpectrum()
{
    glPushMatrix();
    if (soundActive) {
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        DrawSpectrumBars(FSOUND_DSP_GetSpectrum(), true, true);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    glPopMatrix();
}
