// SceneKit — the small drawing patterns several scenes share, each written once: setting the
// texture matrix inside a modelview push, sphere-mapped texture-coordinate generation, the
// flat textured backdrop quad, the two-pass masked overlay, a GLU sphere from a fresh quadric,
// the turn of a phase that swings between two bounds, and a texture matrix that scales, turns
// and shifts with such a phase.
// Depends on OpenGL 1.1 + GLU.
#pragma once

#include <GL/gl.h>

// Sets the texture matrix: pushes the modelview matrix, switches to the texture matrix, loads
// the identity, lets `transform` add its steps (translate/rotate/scale, with the texture
// matrix current), then switches back to the modelview matrix and pops it. The texture matrix
// keeps its value afterwards.
template <class Transform>
void SetTextureMatrix(Transform transform)
{
    glPushMatrix();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    transform();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Loads the identity into the texture matrix, then the modelview matrix: what several Dones do.
void ResetTextureAndModelviewMatrices();

// Sphere-map generation for s and t (texture coordinates from the normals, so meshes look like
// reflecting metal), switched on.
void EnableSphereMap();
// Texture-coordinate generation for s and t switched off.
void DisableTexGen();

// One GL_QUADS quad facing the viewer at depth z, normal (0, 1, 0), corners in the order
// top-left, bottom-left, bottom-right, top-right, with t running from tBottom to tTop.
void DrawBackdropQuad(float halfWidth, float halfHeight, float z, float tTop = 1.0f, float tBottom = 0.0f);

// The masked overlay: the mask multiplies what is on the screen (GL_DST_COLOR, GL_ZERO), then
// the picture adds itself (GL_ONE, GL_ONE), both on the same quad of half-width w, height 2,
// at depth z, with depth testing off and the identity texture matrix (pushed and popped).
// Lighting is switched off for it; with relight it is switched back on afterwards.
void DrawMaskedOverlay(GLuint maskTexture, GLuint pictureTexture, float halfWidth, float z, bool relight);

// The depth-tested set-up several scenes open with: smooth shading, the clear colour black with
// the given alpha, clear depth 1, depth test on with the given function, colour material on.
void SetUpDepthTestedScene(float clearAlpha, GLenum depthFunc);

// Lighting and light 0 switched on, the light placed as PlaceLight0 does.
void SwitchOnLight0(const float* position, const float* spotDirection);

// Light 0's position and spot direction, given under the current modelview matrix. Nothing else
// of the light is set: it keeps GL's defaults, among them no cut-off, so it shines all round.
void PlaceLight0(const float* position, const float* spotDirection);

// A textured, filled GLU sphere made from a new quadric that is deleted after the draw.
void DrawTexturedSphere(double radius, int slices, int stacks);

// A phase that swings between -bound and bound: the step turns round once the phase reaches
// the bound or is no longer above -bound.
inline void TurnAtBounds(float phase, float& step, float bound)
{
    if (phase >= bound || !(phase > -bound)) step = -step;
}

// A texture matrix animation: a scale, a turn and a shift, moved on every frame from a phase that
// swings by step. Each scene moves the numbers its own way; the matrix is built alike.
struct TextureSwirl {
    float scale = 1.0f;
    float angle = 1.0f;  // degrees
    float shiftS = 0.0f;
    float shiftT = 0.0f;
    float phase = 0.0f;
    float step = 0.005f;
};

// Sets the texture matrix (as SetTextureMatrix does) to the swirl's: scaled, turned by its angle
// about the axis (x, y, z) through the texture's centre, then shifted.
inline void SetSwirlTextureMatrix(const TextureSwirl& swirl, float x, float y, float z)
{
    SetTextureMatrix([&swirl, x, y, z] {
        glScalef(swirl.scale, swirl.scale, swirl.scale);
        glTranslatef(0.5f, 0.5f, 0.0f);
        glRotatef(swirl.angle, x, y, z);
        glTranslatef(-0.5f, -0.5f, 0.0f);
        glTranslatef(swirl.shiftS, swirl.shiftT, 0.0f);
    });
}
