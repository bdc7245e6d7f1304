// FixedFunctionShaders — the fixed pipeline in GLSL ES 3.00, in GL's order: vertex to eye space,
// normal by the inverse transpose, lighting (emission, scene ambient, light 0 with attenuation
// and spot), colour clamped, texture coordinates generated then taken through the texture
// matrix, clip position; points and lines widened to quads in window space. Per fragment: the
// two texture environments, then fog from the eye-plane distance, as Mesa applies it.
#include "FixedFunctionShaders.h"

#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A switch's values (all of them int or bool, kept as int); null for a uniform of another type.
const int* SwitchValues(const int* v) { return v; }
// The template catches every other storage type. Its nullptr only has to compile:
// FixedFunctionProgramKey appends bytes only for switches, and every switch in the list is int or
// bool. An int array decays to const int* and picks the exact overload above.
template <class T> const int* SwitchValues(const T*) { return nullptr; }

// Both stages begin alike: the version, the precisions, every uniform, and every switch as a
// constant of the key's value.
std::string Preamble(const std::string& key)
{
    // The version line has to come first in a GLSL ES source. The fragment stage needs a default
    // float precision of its own, so both stages get the same two lines.
    std::string s = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    // Read offset into the key. Each switch takes sizeof(int) bytes per element, in list order,
    // which is the order FixedFunctionProgramKey wrote them. The key must therefore be one that
    // FixedFunctionProgramKey made.
    size_t at = 0;
    const auto declare = [&](const char* type, const char* name, int length, bool isSwitch) {
        // A length of 1 gives a plain name. uTextureOn, of length 2, gets "[2]".
        const std::string array = length > 1 ? "[" + std::to_string(length) + "]" : "";
        if (!isSwitch) {
            // For example, "uniform mat4 uModelview;". The location is looked up after linking.
            s += std::string("uniform ") + type + " " + name + array + ";\n";
            return;
        }
        std::string values;
        for (int i = 0; i < length; ++i) {
            int value = 0;
            // memcpy because the key's bytes carry no int alignment.
            std::memcpy(&value, key.data() + at, sizeof value);
            at += sizeof value;
            values += i ? ", " : "";
            // Bools become true or false, ints become decimal. uEnvMode holding {0, 3} gives
            // "int[2](0, 3)".
            values += std::strcmp(type, "bool") == 0 ? (value ? "true" : "false") : std::to_string(value);
        }
        // A scalar becomes, for instance, "const bool uFog = false;". An array gets a constructor:
        // "const int uEnvMode[2] = int[2](0, 3);".
        s += std::string("const ") + type + " " + name + array + " = " +
             (length > 1 ? type + array + "(" + values + ")" : values) + ";\n";
    };
// The type and the name are stringized, so each entry emits its own declaration line in list
// order.
#define TARNIS_UNIFORM_DECLARATION(type, name, length, isSwitch) declare(#type, #name, length, isSwitch);
    TARNIS_FIXED_FUNCTION_UNIFORMS(TARNIS_UNIFORM_DECLARATION)
#undef TARNIS_UNIFORM_DECLARATION
    return s;
}

// The attribute locations follow FixedFunctionAttribute. The body uses the uniforms and switch
// constants that Preamble puts before it. PowerOf gives 1 for a zero exponent and 0 for a
// non-positive base, so pow never gets a negative base. A uSpotCosCutoff below -1 skips the spot
// test. A corner's pixel offset divided by uViewport is in NDC and times w is in clip space:
// aCorner.x 1, uPointSize 4, uViewport.x 800 adds 0.005·w to x, two pixels. A line that runs
// mostly across the screen is widened in y, any other in x.
const char* const vertexSource = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec4 aTexCoord0;
layout(location = 4) in vec4 aTexCoord1;
layout(location = 5) in vec4 aOther;
layout(location = 6) in vec2 aCorner;

out vec4 vColor;
flat out vec4 vFlatColor;
out vec4 vTexCoord0;
out vec4 vTexCoord1;
out float vFogCoord;

float PowerOf(float x, float y)
{
    return y == 0.0 ? 1.0 : (x <= 0.0 ? 0.0 : pow(x, y));
}

vec4 Lit(vec4 eye, vec3 n)
{
    vec4 ambient = uMaterialAmbient, diffuse = uMaterialDiffuse, specular = uMaterialSpecular,
         emission = uMaterialEmission;
    if (uColorMaterial == 1 || uColorMaterial == 3) ambient = aColor;
    if (uColorMaterial == 2 || uColorMaterial == 3) diffuse = aColor;
    if (uColorMaterial == 4) specular = aColor;
    if (uColorMaterial == 5) emission = aColor;
    vec3 color = emission.rgb + ambient.rgb * uModelAmbient.rgb;
    if (uLight0) {
        vec3 vp;
        float attenuation = 1.0;
        if (uLightPosition.w != 0.0) {
            vec3 toLight = uLightPosition.xyz / uLightPosition.w - eye.xyz / eye.w;
            float d = length(toLight);
            vp = toLight / d;
            attenuation = 1.0 / (uAttenuation.x + uAttenuation.y * d + uAttenuation.z * d * d);
        } else {
            vp = normalize(uLightPosition.xyz);
        }
        if (uSpotCosCutoff >= -1.0) {
            float spotDot = dot(-vp, normalize(uSpotDirection));
            attenuation *= spotDot >= uSpotCosCutoff ? PowerOf(spotDot, uSpotExponent) : 0.0;
        }
        float nDotVp = dot(n, vp);
        vec3 lit = uLightAmbient.rgb * ambient.rgb + max(nDotVp, 0.0) * uLightDiffuse.rgb * diffuse.rgb;
        if (nDotVp > 0.0) {
            vec3 h = normalize(vp + vec3(0.0, 0.0, 1.0));
            lit += PowerOf(max(dot(n, h), 0.0), uMaterialShininess) * uLightSpecular.rgb * specular.rgb;
        }
        color += attenuation * lit;
    }
    return vec4(color, diffuse.a);
}

vec4 Generated(int unit, vec4 tc, vec4 eye, vec3 n)
{
    vec2 sphere = vec2(0.0);
    if (uGenS[unit] == 1 || uGenT[unit] == 1) {
        vec3 u = normalize(eye.xyz);
        vec3 r = u - 2.0 * n * dot(n, u);
        float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
        sphere = vec2(r.x / m + 0.5, r.y / m + 0.5);
    }
    if (uGenS[unit] == 1) tc.x = sphere.x;
    else if (uGenS[unit] == 2) tc.x = aPosition.x;
    else if (uGenS[unit] == 3) tc.x = eye.x;
    if (uGenT[unit] == 1) tc.y = sphere.y;
    else if (uGenT[unit] == 2) tc.y = aPosition.y;
    else if (uGenT[unit] == 3) tc.y = eye.y;
    return uTextureMatrix[unit] * tc;
}

void main()
{
    vec4 eye = uModelview * aPosition;
    vec3 n = uNormalMatrix * aNormal;
    if (uNormalize) n = normalize(n);
    vec4 color = uLighting ? Lit(eye, n) : aColor;
    vColor = clamp(color, 0.0, 1.0);
    vFlatColor = vColor;
    vTexCoord0 = uTextureOn[0] ? Generated(0, aTexCoord0, eye, n) : aTexCoord0;
    vTexCoord1 = uTextureOn[1] ? Generated(1, aTexCoord1, eye, n) : aTexCoord1;
    vFogCoord = abs(eye.z);
    vec4 clip = uMvp * aPosition;
    if (uPrimitive == 1 || uPrimitive == 3) {
        // A point whose centre lies outside the view volume is clipped whole, as GL clips points.
        if (any(greaterThan(abs(clip.xyz), vec3(clip.w)))) clip = vec4(2.0, 2.0, 2.0, 1.0);
        else if (uPrimitive == 1) clip.xy += aCorner * uPointSize / uViewport * clip.w;
        if (uPrimitive == 3) gl_PointSize = uPointSize;
    } else if (uPrimitive == 2) {
        // The segment is first clipped to the near plane (GL clips lines before rasterising
        // them), so that its direction on the screen, and the side its width is added on, hold.
        vec4 other = uMvp * aOther;
        float here = clip.z + clip.w, there = other.z + other.w;
        if (here < 0.0 && there > 0.0) {
            float t = here / (here - there);
            clip = mix(clip, other, t);
            // The clipper interpolates the vertex's outputs, the fog distance among them.
            vFogCoord = mix(abs(eye.z), abs((uModelview * aOther).z), t);
        }
        else if (there < 0.0 && here > 0.0) other = mix(other, clip, there / (there - here));
        vec2 along = (other.xy / other.w - clip.xy / clip.w) * uViewport;
        if (abs(along.x) >= abs(along.y)) clip.y += aCorner.y * uLineWidth / uViewport.y * clip.w;
        else clip.x += aCorner.y * uLineWidth / uViewport.x * clip.w;
    }
    gl_Position = clip;

}
)";

// uFlat picks the flat-qualified copy of the colour, which carries one vertex's colour across the
// primitive. Texture coordinates are divided by w before sampling. Any uEnvMode outside 1 to 4
// modulates. Fog factor f weighs the fragment against uFogColor and is clamped to [0, 1]. For
// linear fog with start 10, end 20 and distance 15, f is 0.5, so the result is half fog colour.
const char* const fragmentSource = R"(
in vec4 vColor;
flat in vec4 vFlatColor;
in vec4 vTexCoord0;
in vec4 vTexCoord1;
in float vFogCoord;
out vec4 fragColor;

vec4 Environment(int mode, vec4 envColor, vec4 c, vec4 t)
{
    if (mode == 1) return t;
    if (mode == 2) return vec4(mix(c.rgb, t.rgb, t.a), c.a);
    if (mode == 3) return vec4(mix(c.rgb, envColor.rgb, t.rgb), c.a * t.a);
    if (mode == 4) return vec4(min(c.rgb + t.rgb, 1.0), c.a * t.a);
    return c * t;
}

void main()
{
    vec4 c = uFlat ? vFlatColor : vColor;
    if (uTextureOn[0]) c = Environment(uEnvMode[0], uEnvColor[0], c, texture(uSampler0, vTexCoord0.xy / vTexCoord0.w));
    if (uTextureOn[1]) c = Environment(uEnvMode[1], uEnvColor[1], c, texture(uSampler1, vTexCoord1.xy / vTexCoord1.w));
    if (uFog) {
        float f;
        if (uFogMode == 0) {
            f = (uFogEnd - vFogCoord) / (uFogEnd - uFogStart);
        } else if (uFogMode == 1) {
            f = exp2(-uFogDensity * vFogCoord);
        } else {
            float t = uFogDensity * vFogCoord;
            f = exp2(-(t * t));
        }
        c.rgb = mix(uFogColor.rgb, c.rgb, clamp(f, 0.0, 1.0));
    }
    fragColor = c;
}
)";

// Returns the shader's name, or 0 after printing at most 2000 bytes of the info log. Each stage
// gets the same Preamble(key), so both see the same switch constants.
GLuint Compile(gles::Functions& f, GLenum type, const std::string& key, const char* body)
{
    const GLuint shader = f.CreateShader(type);
    const std::string whole = Preamble(key) + body;
    // The pointer is valid while whole lives, which covers the ShaderSource call.
    const char* source = whole.c_str();
    // Null lengths mean the source is read up to its terminating zero.
    f.ShaderSource(shader, 1, &source, nullptr);
    f.CompileShader(shader);
    GLint ok = 0;
    f.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Starting the buffer empty prints an empty log if the driver writes none.
        char log[2000] = "";
        f.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "GL layer: the %s shader does not compile: %s\n",
                     type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        return 0;
    }
    return shader;
}

}  // namespace

std::string FixedFunctionProgramKey(const FixedFunctionValues& v)
{
    // The working copy lets switches be zeroed without touching the caller's values.
    FixedFunctionValues k = v;
    // With uLighting off, main never calls Lit, so uLight0 and uColorMaterial are never read.
    // Zeroing them lets two unlit batches that differ only there share one key and one program.
    if (!k.uLighting[0]) k.uLight0[0] = k.uColorMaterial[0] = 0;
    // A unit that is off reaches neither Generated nor Environment, so its generation and
    // environment switches are cleared.
    for (int i = 0; i < 2; ++i)
        if (!k.uTextureOn[i]) k.uGenS[i] = k.uGenT[i] = k.uEnvMode[i] = 0;
    // uFogMode is read only under uFog.
    if (!k.uFog[0]) k.uFogMode[0] = 0;
    std::string key;
#define TARNIS_UNIFORM_KEY(type, name, length, isSwitch) \
    if (isSwitch) key.append(reinterpret_cast<const char*>(SwitchValues(k.name)), length * sizeof(int));
    TARNIS_FIXED_FUNCTION_UNIFORMS(TARNIS_UNIFORM_KEY)
#undef TARNIS_UNIFORM_KEY
    return key;
}

GLuint BuildFixedFunctionProgram(gles::Functions& f, const std::string& key, FixedFunctionUniforms& u)
{
    const GLuint vertex = Compile(f, GL_VERTEX_SHADER, key, vertexSource);
    const GLuint fragment = Compile(f, GL_FRAGMENT_SHADER, key, fragmentSource);
    // Either compile failing ends the build with 0.
    if (!vertex || !fragment) return 0;
    const GLuint program = f.CreateProgram();
    f.AttachShader(program, vertex);
    f.AttachShader(program, fragment);
    f.LinkProgram(program);
    GLint ok = 0;
    // Link status is checked before any location lookup, and a failed link returns 0.
    f.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2000] = "";
        f.GetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "GL layer: the shaders do not link: %s\n", log);
        return 0;
    }
// Switches are constants, not uniforms, so they get -1, as does any uniform the linker dropped. An
// array's bare name gives its first element.
#define TARNIS_UNIFORM_LOOKUP(type, name, length, isSwitch) u.name = f.GetUniformLocation(program, #name);
    TARNIS_FIXED_FUNCTION_UNIFORMS(TARNIS_UNIFORM_LOOKUP)
#undef TARNIS_UNIFORM_LOOKUP
    return program;
}

namespace {

// One call per uniform (all of an array's elements at once), by how its value is kept.
void Upload(gles::Functions& f, GLint at, const float (*v)[16], int n) { f.UniformMatrix4fv(at, n, GL_FALSE, v[0]); }
// The overload is chosen by the storage's element type. An array's elements go in one call with n
// equal to its length. A float[1] scalar decays to const float*, and int-stored bools and samplers
// use Uniform1iv. Matrices are sent untransposed, so they are read column-major.
void Upload(gles::Functions& f, GLint at, const float (*v)[9], int n) { f.UniformMatrix3fv(at, n, GL_FALSE, v[0]); }
void Upload(gles::Functions& f, GLint at, const float (*v)[4], int n) { f.Uniform4fv(at, n, v[0]); }
void Upload(gles::Functions& f, GLint at, const float (*v)[3], int n) { f.Uniform3fv(at, n, v[0]); }
void Upload(gles::Functions& f, GLint at, const float (*v)[2], int n) { f.Uniform2fv(at, n, v[0]); }
void Upload(gles::Functions& f, GLint at, const float* v, int n) { f.Uniform1fv(at, n, v); }
void Upload(gles::Functions& f, GLint at, const int* v, int n) { f.Uniform1iv(at, n, v); }

}  // namespace

// glUniform calls act on the program in use, so the program these locations came from must be
// current first. A uniform is compared as the bytes of its whole array. sent is updated even at
// location -1, so an absent uniform is not compared-and-skipped again and again. everything forces
// an upload whatever sent holds.
void SendFixedFunctionUniforms(gles::Functions& f, const FixedFunctionUniforms& u, const FixedFunctionValues& wanted,
                               FixedFunctionValues& sent, bool everything)
{
    // A switch, or a uniform the compiler dropped, has no location: nothing to send.
#define TARNIS_UNIFORM_SEND(type, name, length, isSwitch)                                             \
    if (everything || std::memcmp(wanted.name, sent.name, sizeof wanted.name) != 0) {                  \
        if (u.name >= 0) Upload(f, u.name, wanted.name, length);                                       \
        std::memcpy(sent.name, wanted.name, sizeof wanted.name);                                       \
    }
    // One compare-and-send block per uniform, in list order.
    TARNIS_FIXED_FUNCTION_UNIFORMS(TARNIS_UNIFORM_SEND)
#undef TARNIS_UNIFORM_SEND
}
