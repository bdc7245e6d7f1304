// FixedFunctionShaders — the fixed-function layer's one program: GLSL ES 3.00 (OpenGL ES 3.0 and
// WebGL 2), the fixed pipeline's vertex and fragment stages, switched by uniforms.
// Depends on the GLES table.
#pragma once

#include "GLES.h"

// Every uniform of the program, named once: the shaders' declarations, the look-ups, the values
// the layer keeps for them and their sending are all made from this list.
// X(GLSL type, name in the shaders, array length)
#define TARNIS_FIXED_FUNCTION_UNIFORMS(X)                                                          \
    X(mat4, uModelview, 1)                                                                         \
    X(mat4, uProjection, 1)                                                                        \
    X(mat4, uMvp, 1)                                                                               \
    X(mat3, uNormalMatrix, 1)                                                                      \
    X(vec2, uViewport, 1)                                                                          \
    X(int, uPrimitive, 1) /* 0 triangles, 1 points, 2 lines */                                     \
    X(float, uPointSize, 1)                                                                        \
    X(float, uLineWidth, 1)                                                                        \
    X(bool, uNormalize, 1)                                                                         \
    X(bool, uLighting, 1)                                                                          \
    X(bool, uLight0, 1)                                                                            \
    X(vec4, uLightAmbient, 1)                                                                      \
    X(vec4, uLightDiffuse, 1)                                                                      \
    X(vec4, uLightSpecular, 1)                                                                     \
    X(vec4, uLightPosition, 1)                                                                     \
    X(vec3, uSpotDirection, 1)                                                                     \
    X(vec3, uAttenuation, 1)                                                                       \
    X(float, uSpotExponent, 1)                                                                     \
    X(float, uSpotCosCutoff, 1)                                                                    \
    X(vec4, uModelAmbient, 1)                                                                      \
    X(vec4, uMaterialAmbient, 1)                                                                   \
    X(vec4, uMaterialDiffuse, 1)                                                                   \
    X(vec4, uMaterialSpecular, 1)                                                                  \
    X(vec4, uMaterialEmission, 1)                                                                  \
    X(float, uMaterialShininess, 1)                                                                \
    X(int, uColorMaterial, 1) /* 0 none, 1 ambient, 2 diffuse, 3 both, 4 specular, 5 emission */   \
    X(bool, uTextureOn, 2)                                                                         \
    X(mat4, uTextureMatrix, 2)                                                                     \
    X(int, uGenS, 2) /* 0 off, 1 sphere map, 2 object linear, 3 eye linear */                      \
    X(int, uGenT, 2)                                                                               \
    X(int, uEnvMode, 2) /* 0 modulate, 1 replace, 2 decal, 3 blend, 4 add */                       \
    X(vec4, uEnvColor, 2)                                                                          \
    X(sampler2D, uSampler0, 1)                                                                     \
    X(sampler2D, uSampler1, 1)                                                                     \
    X(bool, uFog, 1)                                                                               \
    X(int, uFogMode, 1) /* 0 linear, 1 exp, 2 exp2 */                                              \
    X(float, uFogDensity, 1)                                                                       \
    X(float, uFogStart, 1)                                                                         \
    X(float, uFogEnd, 1)                                                                           \
    X(vec4, uFogColor, 1)                                                                          \
    X(bool, uFlat, 1)

// How the layer keeps a value of each GLSL type.
namespace fixed_function {
using Storage_mat4 = float[16];
using Storage_mat3 = float[9];
using Storage_vec4 = float[4];
using Storage_vec3 = float[3];
using Storage_vec2 = float[2];
using Storage_float = float;
using Storage_int = int;
using Storage_bool = int;
using Storage_sampler2D = int;
}  // namespace fixed_function

// Where each uniform lives in the linked program (its first element, for an array).
struct FixedFunctionUniforms {
#define TARNIS_UNIFORM_LOCATION(type, name, length) GLint name;
    TARNIS_FIXED_FUNCTION_UNIFORMS(TARNIS_UNIFORM_LOCATION)
#undef TARNIS_UNIFORM_LOCATION
};

// A value for every uniform (no padding between them: compared byte for byte).
struct FixedFunctionValues {
#define TARNIS_UNIFORM_VALUE(type, name, length) fixed_function::Storage_##type name[length];
    TARNIS_FIXED_FUNCTION_UNIFORMS(TARNIS_UNIFORM_VALUE)
#undef TARNIS_UNIFORM_VALUE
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

// Sends the uniforms whose values in `wanted` differ from those in `sent` (all of them when
// `everything`), and keeps them as sent.
void SendFixedFunctionUniforms(gles::Functions& f, const FixedFunctionUniforms& u, const FixedFunctionValues& wanted,
                               FixedFunctionValues& sent, bool everything);
