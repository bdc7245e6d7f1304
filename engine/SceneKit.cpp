// SceneKit — shared scene drawing patterns.
#include "SceneKit.h"

#include <GL/glu.h>

// The texture matrix is reset first, so the modelview matrix is the mode left current.
void ResetTextureAndModelviewMatrices()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Sets only the generation modes and switches; the texture binding and GL_TEXTURE_2D are left to
// the caller.
void EnableSphereMap()
{
    glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

void DisableTexGen()
{
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
}

// Spans -w to w by -h to h at depth z, with s running from 0 at the left to 1 at the right.
void DrawBackdropQuad(float w, float h, float z, float tTop, float tBottom)
{
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glTexCoord2f(0.0f, tTop);
    glVertex3f(-w, h, z);
    glTexCoord2f(0.0f, tBottom);
    glVertex3f(-w, -h, z);
    glTexCoord2f(1.0f, tBottom);
    glVertex3f(w, -h, z);
    glTexCoord2f(1.0f, tTop);
    glVertex3f(w, h, z);
    glEnd();
}

// Covers -w to w by -1 to 1 at depth z with the whole texture, (0, 0) at the bottom left. No
// normal is sent, so the current one stays.
static void OverlayQuad(float w, float z)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-w, -1.0f, z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(w, -1.0f, z);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(w, 1.0f, z);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-w, 1.0f, z);
    glEnd();
}

void DrawMaskedOverlay(GLuint maskTexture, GLuint pictureTexture, float halfWidth, float z, bool relight)
{
    // The overlay keeps the identity texture matrix for itself; the scene's own stays.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);

    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);

    // The screen becomes screen × overlay colour: where that colour is black the scene beneath is
    // cleared, and where it is white the scene is kept.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, maskTexture);
    OverlayQuad(halfWidth, z);

    // The picture is then added on top, each channel capped at 1, so it shows in full over the
    // cleared parts.
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, pictureTexture);
    OverlayQuad(halfWidth, z);

    // Afterwards the depth test is on and blending is off, whatever they were before the call.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    if (relight) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
}

void SetUpDepthTestedScene(float clearAlpha, GLenum depthFunc)
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, clearAlpha);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(depthFunc);
    glEnable(GL_COLOR_MATERIAL);
}

void SwitchOnLight0(const float* position, const float* spotDirection)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    PlaceLight0(position, spotDirection);
}

// The GL transforms both values by the modelview matrix current at this call, so the light follows
// whatever matrix is current then.
void PlaceLight0(const float* position, const float* spotDirection)
{
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, spotDirection);
}

void DrawTexturedSphere(double radius, int slices, int stacks)
{
    GLUquadric* quadric = gluNewQuadric();
    // If no quadric can be made, the sphere is skipped; a quadric is made and freed on every call.
    if (!quadric) return;
    gluQuadricTexture(quadric, GL_TRUE);
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluSphere(quadric, radius, slices, stacks);
    gluDeleteQuadric(quadric);
}
