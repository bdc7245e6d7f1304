// FixedFunctionShaders — the fixed-function layer's programs: GLSL ES 3.00 (OpenGL ES 3.0 and
// WebGL 2), the fixed pipeline's vertex and fragment stages, one program for each combination of
// the switches a batch uses, made from one source.
// Depends on the GLES table.
#pragma once

#include "GLES.h"

#include <string>

// Every uniform of the programs, named once: the shaders' declarations, the look-ups, the values
// the layer keeps for them and their sending are all made from this list. A switch (which
// lighting, texturing and fog a batch uses, and how) is no uniform in the program but a constant
// of that name, the program being compiled for its value: a shader that branches on uniforms
// costs a software renderer every branch it does not take.
// X(GLSL type, name in the shaders, array length, switch)
#define TARNIS_FIXED_FUNCTION_UNIFORMS(X)                                                          \
    X(mat4, uModelview, 1, 0)                                                                      \
    X(mat4, uProjection, 1, 0)                                                                     \
    X(mat4, uMvp, 1, 0)                                                                            \
    X(mat3, uNormalMatrix, 1, 0)                                                                   \
    X(vec2, uViewport, 1, 0)                                                                       \
    X(int, uPrimitive, 1, 1) /* 0 triangles, 1 points as quads, 2 lines, 3 points */               \
    X(float, uPointSize, 1, 0)                                                                     \
    X(float, uLineWidth, 1, 0)                                                                     \
    X(bool, uNormalize, 1, 1)                                                                      \
    X(bool, uLighting, 1, 1)                                                                       \
    X(bool, uLight0, 1, 1)                                                                         \
    X(vec4, uLightAmbient, 1, 0)                                                                   \
    X(vec4, uLightDiffuse, 1, 0)                                                                   \
    X(vec4, uLightSpecular, 1, 0)                                                                  \
    X(vec4, uLightPosition, 1, 0)                                                                  \
    X(vec3, uSpotDirection, 1, 0)                                                                  \
    X(vec3, uAttenuation, 1, 0)                                                                    \
    X(float, uSpotExponent, 1, 0)                                                                  \
    X(float, uSpotCosCutoff, 1, 0)                                                                 \
    X(vec4, uModelAmbient, 1, 0)                                                                   \
    X(vec4, uMaterialAmbient, 1, 0)                                                                \
    X(vec4, uMaterialDiffuse, 1, 0)                                                                \
    X(vec4, uMaterialSpecular, 1, 0)                                                               \
    X(vec4, uMaterialEmission, 1, 0)                                                               \
    X(float, uMaterialShininess, 1, 0)                                                             \
    X(int, uColorMaterial, 1, 1) /* 0 none, 1 ambient, 2 diffuse, 3 both, 4 specular, 5 emission */\
    X(bool, uTextureOn, 2, 1)                                                                      \
    X(mat4, uTextureMatrix, 2, 0)                                                                  \
    X(int, uGenS, 2, 1) /* 0 off, 1 sphere map, 2 object linear, 3 eye linear */                   \
    X(int, uGenT, 2, 1)                                                                            \
    X(int, uEnvMode, 2, 1) /* 0 modulate, 1 replace, 2 decal, 3 blend, 4 add */                    \
    X(vec4, uEnvColor, 2, 0)                                                                       \
    X(sampler2D, uSampler0, 1, 0)                                                                  \
    X(sampler2D, uSampler1, 1, 0)                                                                  \
    X(bool, uFog, 1, 1)                                                                            \
    X(int, uFogMode, 1, 1) /* 0 linear, 1 exp, 2 exp2 */                                           \
    X(float, uFogDensity, 1, 0)                                                                    \
    X(float, uFogStart, 1, 0)                                                                      \
    X(float, uFogEnd, 1, 0)                                                                        \
    X(vec4, uFogColor, 1, 0)                                                                       \
    X(bool, uFlat, 1, 1)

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

// Where each uniform lives in a linked program (its first element, for an array; -1 for a
// switch, or a uniform the compiler dropped).
struct FixedFunctionUniforms {
#define TARNIS_UNIFORM_LOCATION(type, name, length, isSwitch) GLint name;
    TARNIS_FIXED_FUNCTION_UNIFORMS(TARNIS_UNIFORM_LOCATION)
#undef TARNIS_UNIFORM_LOCATION
};

// A value for every uniform (no padding between them: compared byte for byte).
struct FixedFunctionValues {
#define TARNIS_UNIFORM_VALUE(type, name, length, isSwitch) fixed_function::Storage_##type name[length];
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

// The program `v` is drawn with, named by its switches: those a batch leaves unused (the light's
// while lighting is off, a texture unit's while it is off, the fog's mode while fog is off) are
// left out, so that they make no other program.
std::string FixedFunctionProgramKey(const FixedFunctionValues& v);

// Compiles and links the program of `key` and finds its uniforms; 0, with the compiler's words
// on standard error, when the driver refuses it.
GLuint BuildFixedFunctionProgram(gles::Functions& f, const std::string& key, FixedFunctionUniforms& u);

// Sends the uniforms whose values in `wanted` differ from those in `sent` (all of them when
// `everything`), and keeps them as sent.
void SendFixedFunctionUniforms(gles::Functions& f, const FixedFunctionUniforms& u, const FixedFunctionValues& wanted,
                               FixedFunctionValues& sent, bool everything);
