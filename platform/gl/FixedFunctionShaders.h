// FixedFunctionShaders — the fixed-function layer's one program: GLSL ES 3.00 (OpenGL ES 3.0 and
// WebGL 2), the fixed pipeline's vertex and fragment stages, switched by uniforms.
// Depends on the GLES table.
#pragma once

#include "GLES.h"

// Where each uniform lives in the linked program.
struct FixedFunctionUniforms {
    GLint modelview, projection, mvp, normalMatrix, viewport, primitive, pointSize, lineWidth;
    GLint normalize, lighting, light0, lightAmbient, lightDiffuse, lightSpecular, lightPosition, spotDirection,
        spotExponent, spotCosCutoff, attenuation, modelAmbient, materialAmbient, materialDiffuse, materialSpecular,
        materialEmission, materialShininess, colorMaterial;
    GLint textureOn[2], textureMatrix[2], genS[2], genT[2], envMode[2], envColor[2], sampler[2];
    GLint fog, fogMode, fogDensity, fogStart, fogEnd, fogColor;
    GLint flat;
};

// The vertex attributes, by location.
enum FixedFunctionAttribute {
    attributePosition,
    attributeColor,
    attributeNormal,
    attributeTexCoord0,
    attributeTexCoord1,
    attributeOther,
    attributeCorner
};

// Compiles and links the program and finds its uniforms; 0, with the compiler's words on
// standard error, when the driver refuses it.
GLuint BuildFixedFunctionProgram(gles::Functions& f, FixedFunctionUniforms& u);
