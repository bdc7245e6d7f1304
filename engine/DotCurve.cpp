// DotCurve — the dot scenes' shared frame parts. Depends on OpenGL 1.1, DemoState, the
// spectrum bars and the sound library's spectrum.
#include "DotCurve.h"

#include <GL/gl.h>

#include <cmath>

#include "DemoState.h"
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
    glPointSize(PicturePixels(dotSize));
    glBegin(GL_POINTS);
    int dots = 0;
    for (float t = 0.0f; t < dotCurveEnd; t = t + dotCurveStep) {
        const double spread = std::sin(double(radiusFrequency) * t) * radius;
        const float x = float(spread * std::cos(double(turnFrequency) * t));
        const float y = float(spread * std::sin(double(turnFrequency) * t));
        const float z = float(std::cos(double(t)) * radius * std::sin(double(t)));
        const double shade = t / 1024.0 - 0.1;
        glColor3d(shade, shade, 1.0);
        glVertex3d(x, y, z);
        ++dots;
    }
    glEnd();
    return dots;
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
