// LoadingScreen — scene 00: the extruded word "Loading..." as a flat light blue-violet
// silhouette on black, drawn once while the sound starts and the textures load. It leaves its
// GL state (additive blending, depth test, colour material, the colour) for scene 01.
// Depends on OpenGL 1.1, DemoState, models/ (LoadingModel).
#include "LoadingScreen.h"

#include <GL/gl.h>

#include "DemoState.h"
#include "Models.h"

void InitScene00()
{
    sceneClock = 0.0f;

    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE, GL_ONE);

    sceneRunning = true;
    showScene00 = true;
}

void DrawScene00()
{
    // Not used here; scene 01 starts from these values.
    sceneParamA = sceneParamA + 0.45f;
    sceneClock = sceneClock + 0.2f;

    glEnable(GL_BLEND);
    glPushMatrix();
    glColor3f(0.4f, 0.4f, 1.0f);
    // The modelview is still the identity: the eye at the origin looking down -z, so the word
    // stands centred 20 units ahead.
    glTranslatef(0.0f, 0.0f, -20.0f);
    glScalef(0.2f, 0.2f, 0.4f);
    DrawModel(LoadingModel);
    glPopMatrix();
    glFlush();
}

void DoneScene00()
{
}
