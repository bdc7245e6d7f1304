// FixedFunction — the OpenGL 1.1 calls tarnis makes (with ARB_multitexture's), carried out on
// OpenGL ES 3.0 / WebGL 2. The layer keeps the whole fixed-function state itself, answers every
// glGet* from it, and draws each glBegin/glEnd batch from one vertex buffer through GLSL ES 3.00
// shaders (one source, compiled for the switches each batch uses) that do the fixed pipeline's
// maths in the order GL specifies: eye-space lighting per vertex (one light with a spot), colour
// material, sphere-map coordinates, the texture matrix per unit, fog from the eye-plane distance,
// two texture units. Points and lines become quads in window space, the way GL rasterises aliased
// wide points and lines.
// Depends on the GLES table (GLES.h) and the GL headers.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DrawingGL.h"
#include "FixedFunctionShaders.h"
#include "GLES.h"

#define GLAPI_EXPORT extern "C" GLAPI

namespace {

// ---------------------------------------------------------------------------------------------
// Types and state

using Matrix = float[16];  // column-major, as GL keeps it

struct MatrixStack {
    std::vector<std::array<float, 16>> below;
    float top[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct Light {
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float position[4] = {0, 0, 1, 0};     // eye coordinates
    float spotDirection[3] = {0, 0, -1};  // eye coordinates
    float spotExponent = 0;
    float spotCutoff = 180;
    float attenuation[3] = {1, 0, 0};
};

struct Material {
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float specular[4] = {0, 0, 0, 1};
    float emission[4] = {0, 0, 0, 1};
    float shininess = 0;
};

struct TextureUnit {
    bool texture2D = false;
    bool genS = false, genT = false;
    GLenum genModeS = GL_EYE_LINEAR, genModeT = GL_EYE_LINEAR;
    GLenum envMode = GL_MODULATE;
    float envColor[4] = {0, 0, 0, 0};
    GLuint binding = 0;
    float current[4] = {0, 0, 0, 1};
};

// The groups glPushAttrib saves (those tarnis pushes, and what they hold).
struct Enables {
    bool blend = false, depthTest = false, fog = false, lighting = false, light0 = false, colorMaterial = false,
         cullFace = false, normalize = false, alphaTest = false, scissorTest = false, dither = true,
         lineSmooth = false, pointSmooth = false, polygonSmooth = false;
};

struct State {
    Enables on;
    TextureUnit unit[2];
    int activeUnit = 0;
    GLenum matrixMode = GL_MODELVIEW;

    float color[4] = {1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float clearColor[4] = {0, 0, 0, 0};
    double clearDepth = 1.0;
    GLenum shadeModel = GL_SMOOTH;
    GLenum perspectiveHint = GL_DONT_CARE, fogHint = GL_DONT_CARE, lineSmoothHint = GL_DONT_CARE,
           pointSmoothHint = GL_DONT_CARE, polygonSmoothHint = GL_DONT_CARE;
    GLenum blendSrc = GL_ONE, blendDst = GL_ZERO;
    GLenum depthFunc = GL_LESS;
    bool depthMask = true;
    float depthRange[2] = {0, 1};
    GLenum polygonMode[2] = {GL_FILL, GL_FILL};
    GLenum cullFace = GL_BACK, frontFace = GL_CCW;
    float pointSize = 1, lineWidth = 1;
    bool colorMask[4] = {true, true, true, true};
    GLenum fogMode = GL_EXP;
    float fogColor[4] = {0, 0, 0, 0};
    float fogDensity = 1, fogStart = 0, fogEnd = 1;
    Light light;
    float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    GLenum colorMaterialFace = GL_FRONT_AND_BACK, colorMaterialParameter = GL_AMBIENT_AND_DIFFUSE;
    Material material[2];  // front, back
    int viewport[4] = {0, 0, 0, 0};
    int scissor[4] = {0, 0, 0, 0};
    int packAlignment = 4, unpackAlignment = 4, unpackRowLength = 0, unpackSkipRows = 0, unpackSkipPixels = 0,
        packRowLength = 0, packSkipRows = 0, packSkipPixels = 0;
};

struct Pushed {
    GLbitfield mask;
    State state;
};

struct TextureObject {
    GLuint object = 0;  // the texture underneath, by GLES's own name
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR, magFilter = GL_LINEAR, wrapS = GL_REPEAT, wrapT = GL_REPEAT;
    std::map<int, std::pair<int, int>> levels;  // level -> width, height
    // Each level's texels as given to GLES (tight RGBA; empty: none given): a lost context's
    // textures are made again from them.
    std::map<int, std::vector<GLubyte>> texels;
    GLint internalFormat = 1;
};

// One vertex as the shaders take it.
struct Vertex {
    float position[4];
    float color[4];
    float normal[3];
    float texCoord[2][4];
    float other[4];   // a line's other end
    float corner[2];  // which corner of a point's or line's quad
};

// The state GLES keeps itself (the layer passes it on), as plain numbers compared byte for byte.
struct PassedState {
    GLint enabled[5];  // blend, depth test, cull face, scissor test, dither
    GLenum blendSrc, blendDst, depthFunc;
    GLint depthMask;
    float depthRange[2];
    GLenum cullFace, frontFace;
    GLint colorMask[4];
    float clearColor[4];
    float clearDepth;
    GLint scissor[4], viewport[4];
    GLint pack[4];  // alignment, row length, skip rows, skip pixels
};

// What the layer has handed GLES since the program started, for the benchmarks.
struct Counts {
    long long draws = 0, bytes = 0;
};
Counts counted;

struct Context {
    State state;
    std::vector<Pushed> attribStack;
    MatrixStack modelview, projection, texture[2];
    // Texture names are the layer's own, handed out as GL hands them out (one past the highest
    // ever used), whatever names the GLES underneath gives: a browser's WebGL numbers every kind
    // of object in one sequence, so its texture names would differ from the system GL's.
    std::map<GLuint, TextureObject> textures;
    GLuint highestTextureName = 0;
    std::map<int, std::pair<int, int>> proxyLevels;
    GLenum error = GL_NO_ERROR;
    // Drawing.
    bool ready = false, failed = false;
    // A lost context has none of the layer's GLES objects any more (the names are forgotten);
    // drawing waits until it is restored, and the objects are made again at its first use after.
    bool lost = false, emptied = false;
    gles::Functions f;
    GLuint vertexArray = 0, buffer = 0, indexBuffer = 0;
    // The programs, one for each combination of switches drawn with (by FixedFunctionProgramKey),
    // compiled at their first use. Each is the layer's alone and keeps its uniforms between
    // draws, so a draw sends only the values that changed since it last drew: in a browser each
    // call is a command to the GPU process.
    struct Program {
        GLuint name = 0;  // 0: the driver refused it
        FixedFunctionUniforms uniforms;
        FixedFunctionValues sent{};
        bool sentAll = false;  // false: the program has none of them yet
    };
    std::map<std::string, Program> programs;
    Program* inUse = nullptr;  // the program in use underneath
    // What GLES holds of the state it keeps itself, as the layer last passed it.
    PassedState passed{};
    bool passedAll = false;  // false: not known, passed in full at the next change
    // The GLES textures bound on each unit and the active unit, as the layer last set them (it
    // alone binds), so a batch binds only what changed.
    GLuint boundUnderneath[2] = {0, 0};
    int activeUnderneath = 0;
    // The vertex buffer's storage, made once and grown when a batch outgrows it; batches are
    // written one after the other into it and start again at its beginning when it is full.
    // Fresh storage for every batch costs a browser a zero-filled allocation each time.
    long bufferSize = 0, bufferUsed = 0, indexBufferSize = 0, indexBufferUsed = 0;
    // The batches held back: drawn together in one call when something that changes their result
    // comes (see DrawQueued), each a list of triangles by index into the vertices queued.
    std::vector<Vertex> queued;
    std::vector<GLuint> queuedIndices;
    FixedFunctionValues held{};  // the uniforms they are drawn with
    GLuint heldTextures[2] = {0, 0};  // the GLES textures on the units
    std::string rendererName, versionName;
    // The largest point GLES rasterises itself (its aliased point size range's top): points up to
    // it are drawn as GLES points, one vertex each; larger ones as quads.
    float largestPoint = 1;
    // The batch being collected between glBegin and glEnd.
    bool inBegin = false;
    GLenum mode = GL_POINTS;
    std::vector<Vertex> batch;
    std::vector<Vertex> expanded;
    std::vector<GLuint> expandedIndices;
};

std::map<void*, Context*> contexts;
Context* current = nullptr;
Context nowhere;  // takes the calls made with no context current

Context& C() { return current ? *current : nowhere; }
State& S() { return C().state; }

void SetError(GLenum error)
{
    if (C().error == GL_NO_ERROR) C().error = error;
}

// ---------------------------------------------------------------------------------------------
// Matrices, in Mesa's order of operations (single precision), so that the numbers read back are
// the ones Mesa's own fixed function would give.

void Identity(float* m)
{
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void InitStack(MatrixStack& s)
{
    s.below.clear();
    Identity(s.top);
}

// product = a * b
void Multiply(float* product, const float* a, const float* b)
{
    float p[16];
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a[i], ai1 = a[4 + i], ai2 = a[8 + i], ai3 = a[12 + i];
        for (int j = 0; j < 4; ++j)
            p[4 * j + i] = ai0 * b[4 * j] + ai1 * b[4 * j + 1] + ai2 * b[4 * j + 2] + ai3 * b[4 * j + 3];
    }
    std::memcpy(product, p, sizeof p);
}

MatrixStack& CurrentStack()
{
    Context& c = C();
    switch (c.state.matrixMode) {
    case GL_PROJECTION: return c.projection;
    case GL_TEXTURE: return c.texture[c.state.activeUnit];
    default: return c.modelview;
    }
}

void MultiplyCurrent(const float* m)
{
    float* top = CurrentStack().top;
    Multiply(top, top, m);
}

void Rotation(float* m, float angle, float x, float y, float z)
{
    const float s = float(std::sin(angle * M_PI / 180.0));
    const float c = float(std::cos(angle * M_PI / 180.0));
    Identity(m);
    bool optimized = false;
#define M(row, col) m[(col) * 4 + (row)]
    if (x == 0.0f) {
        if (y == 0.0f) {
            if (z != 0.0f) {
                optimized = true;
                M(0, 0) = c;
                M(1, 1) = c;
                if (z < 0.0f) {
                    M(0, 1) = s;
                    M(1, 0) = -s;
                } else {
                    M(0, 1) = -s;
                    M(1, 0) = s;
                }
            }
        } else if (z == 0.0f) {
            optimized = true;
            M(0, 0) = c;
            M(2, 2) = c;
            if (y < 0.0f) {
                M(0, 2) = -s;
                M(2, 0) = s;
            } else {
                M(0, 2) = s;
                M(2, 0) = -s;
            }
        }
    } else if (y == 0.0f) {
        if (z == 0.0f) {
            optimized = true;
            M(1, 1) = c;
            M(2, 2) = c;
            if (x < 0.0f) {
                M(1, 2) = s;
                M(2, 1) = -s;
            } else {
                M(1, 2) = -s;
                M(2, 1) = s;
            }
        }
    }
    if (!optimized) {
        const float mag = std::sqrt(x * x + y * y + z * z);
        if (mag <= 1.0e-4f) return;  // no rotation, leave the identity
        x /= mag;
        y /= mag;
        z /= mag;
        const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
        const float xs = x * s, ys = y * s, zs = z * s, oneC = 1.0f - c;
        M(0, 0) = (oneC * xx) + c;
        M(0, 1) = (oneC * xy) - zs;
        M(0, 2) = (oneC * zx) + ys;
        M(1, 0) = (oneC * xy) + zs;
        M(1, 1) = (oneC * yy) + c;
        M(1, 2) = (oneC * yz) - xs;
        M(2, 0) = (oneC * zx) - ys;
        M(2, 1) = (oneC * yz) + xs;
        M(2, 2) = (oneC * zz) + c;
    }
#undef M
}

// The inverse transpose of the upper 3x3 (for normals), in double, handed to the shader as float.
void NormalMatrix(const float* m, float* n)
{
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    const double k = det != 0 ? 1.0 / det : 0.0;
    // The inverse, row-major: the adjugate over the determinant.
    const double inv[9] = {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k,
                           (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k,
                           (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k};
    // Read as column-major, the row-major inverse is its own transpose: the normal matrix.
    for (int k = 0; k < 9; ++k) n[k] = float(inv[k]);
}

// ---------------------------------------------------------------------------------------------
// Contexts and drawing

bool MakeObjects(Context& c);
void Restore(Context& c);

// Puts the program `values` are drawn with in use, compiling it at its first use; null when the
// driver refuses it (said once, on standard error).
Context::Program* UseProgramFor(Context& c, const FixedFunctionValues& values)
{
    const std::string key = FixedFunctionProgramKey(values);
    auto [it, made] = c.programs.try_emplace(key);
    Context::Program& p = it->second;
    if (made) p.name = BuildFixedFunctionProgram(c.f, key, p.uniforms);
    if (!p.name) return nullptr;
    if (c.inUse != &p) {
        c.f.UseProgram(p.name);
        c.inUse = &p;
    }
    return &p;
}

void SetUpContext(Context& c)
{
    c.ready = true;
    if (!gles::Load(c.f)) {
        c.failed = true;
        return;
    }
    InitStack(c.modelview);
    InitStack(c.projection);
    InitStack(c.texture[0]);
    InitStack(c.texture[1]);
    // A surface's context starts with the surface's size as viewport and scissor box.
    c.f.GetIntegerv(GL_VIEWPORT, c.state.viewport);
    c.f.GetIntegerv(GL_SCISSOR_BOX, c.state.scissor);
    float pointRange[2] = {1, 1};
    c.f.GetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointRange);
    c.largestPoint = pointRange[1];
    if (!MakeObjects(c)) {
        c.failed = true;
        return;
    }
    const char* renderer = reinterpret_cast<const char*>(c.f.GetString(GL_RENDERER));
    c.rendererName = std::string("tarnis fixed-function layer on ") + (renderer ? renderer : "OpenGL ES");
    const char* version = reinterpret_cast<const char*>(c.f.GetString(GL_VERSION));
    c.versionName = std::string("1.3 (fixed-function layer on ") + (version ? version : "OpenGL ES 3.0") + ")";
}

// The layer's own GLES objects (its program, vertex array and buffer), made on an empty context:
// a new one, or one given back after a loss.
bool MakeObjects(Context& c)
{
    c.passedAll = false;
    c.programs.clear();
    c.inUse = nullptr;
    c.boundUnderneath[0] = c.boundUnderneath[1] = 0;
    c.activeUnderneath = 0;
    c.bufferSize = c.bufferUsed = c.indexBufferSize = c.indexBufferUsed = 0;
    // The program the batches held start with, made now: a driver that refuses it fails here.
    if (!UseProgramFor(c, c.held)) return false;
    c.f.GenVertexArrays(1, &c.vertexArray);
    c.f.BindVertexArray(c.vertexArray);
    c.f.GenBuffers(1, &c.buffer);
    c.f.BindBuffer(GL_ARRAY_BUFFER, c.buffer);
    const GLsizei stride = sizeof(Vertex);
    struct Attribute {
        int size;
        size_t offset;
    };
    const Attribute attributes[] = {{4, offsetof(Vertex, position)},    {4, offsetof(Vertex, color)},
                                    {3, offsetof(Vertex, normal)},      {4, offsetof(Vertex, texCoord)},
                                    {4, offsetof(Vertex, texCoord) + 16}, {4, offsetof(Vertex, other)},
                                    {2, offsetof(Vertex, corner)}};
    for (GLuint a = 0; a < sizeof attributes / sizeof attributes[0]; ++a) {
        c.f.EnableVertexAttribArray(a);
        c.f.VertexAttribPointer(a, attributes[a].size, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(attributes[a].offset));
    }
    c.f.GenBuffers(1, &c.indexBuffer);
    c.f.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.indexBuffer);
    // The vertex array and the buffers stay bound: the layer binds no other.
    c.f.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

// Whether the current context keeps state the layer can use (its state and texture copies),
// lost or not.
bool Usable()
{
    Context& c = C();
    if (!current || c.lost) return current && !c.failed;
    if (!c.ready) SetUpContext(c);
    return !c.failed;
}

// Whether the current context can be drawn on now: set up, not lost, its objects there.
bool Drawable()
{
    Context& c = C();
    if (!current || c.lost) return false;
    if (!c.ready) SetUpContext(c);
    if (c.emptied && !c.failed) Restore(c);
    return !c.failed;
}

void Vec4(float* to, float a, float b, float c, float d)
{
    to[0] = a;
    to[1] = b;
    to[2] = c;
    to[3] = d;
}

// The sizes GL rasterises aliased points and lines with: rounded to whole pixels, at least one.
float AliasedSize(float size)
{
    const float rounded = std::floor(size + 0.5f);
    return rounded < 1.0f ? 1.0f : rounded;
}

void Copy(float* to, const float* from, int n) { std::memcpy(to, from, size_t(n) * sizeof(float)); }

// The uniforms a batch is drawn with, from the state, written over `v`: those the state leaves
// unused (lighting's while it is off, a texture unit's while it is off, a material part the
// vertex colour stands for) keep what `v` had, so they neither are sent nor part batches.
void FillValues(const Context& c, int primitive, FixedFunctionValues& v)
{
    const State& s = c.state;
    Copy(v.uModelview[0], c.modelview.top, 16);
    Copy(v.uProjection[0], c.projection.top, 16);
    Multiply(v.uMvp[0], c.projection.top, c.modelview.top);
    NormalMatrix(c.modelview.top, v.uNormalMatrix[0]);
    v.uViewport[0][0] = float(s.viewport[2]);
    v.uViewport[0][1] = float(s.viewport[3]);
    v.uPrimitive[0] = primitive;
    v.uPointSize[0] = AliasedSize(s.pointSize);
    v.uLineWidth[0] = AliasedSize(s.lineWidth);
    v.uNormalize[0] = s.on.normalize;
    v.uLighting[0] = s.on.lighting;
    if (s.on.lighting) {
        v.uLight0[0] = s.on.light0;
        Copy(v.uLightAmbient[0], s.light.ambient, 4);
        Copy(v.uLightDiffuse[0], s.light.diffuse, 4);
        Copy(v.uLightSpecular[0], s.light.specular, 4);
        Copy(v.uLightPosition[0], s.light.position, 4);
        Copy(v.uSpotDirection[0], s.light.spotDirection, 3);
        v.uSpotExponent[0] = s.light.spotExponent;
        v.uSpotCosCutoff[0] =
            s.light.spotCutoff == 180.0f ? -2.0f : float(std::cos(s.light.spotCutoff * M_PI / 180.0));
        Copy(v.uAttenuation[0], s.light.attenuation, 3);
        Copy(v.uModelAmbient[0], s.modelAmbient, 4);
        int tracked = 0;
        if (s.on.colorMaterial && s.colorMaterialFace != GL_BACK) {
            switch (s.colorMaterialParameter) {
            case GL_AMBIENT: tracked = 1; break;
            case GL_DIFFUSE: tracked = 2; break;
            case GL_AMBIENT_AND_DIFFUSE: tracked = 3; break;
            case GL_SPECULAR: tracked = 4; break;
            case GL_EMISSION: tracked = 5; break;
            }
        }
        v.uColorMaterial[0] = tracked;
        const Material& m = s.material[0];
        if (tracked != 1 && tracked != 3) Copy(v.uMaterialAmbient[0], m.ambient, 4);
        if (tracked != 2 && tracked != 3) Copy(v.uMaterialDiffuse[0], m.diffuse, 4);
        if (tracked != 4) Copy(v.uMaterialSpecular[0], m.specular, 4);
        if (tracked != 5) Copy(v.uMaterialEmission[0], m.emission, 4);
        v.uMaterialShininess[0] = m.shininess;
    }
    for (int i = 0; i < 2; ++i) {
        const TextureUnit& t = s.unit[i];
        const bool on = t.texture2D && t.binding != 0;
        v.uTextureOn[i] = on;
        if (!on) continue;
        Copy(v.uTextureMatrix[i], c.texture[i].top, 16);
        auto genMode = [](bool enabled, GLenum mode) {
            if (!enabled) return 0;
            return mode == GL_SPHERE_MAP ? 1 : mode == GL_OBJECT_LINEAR ? 2 : 3;
        };
        v.uGenS[i] = genMode(t.genS, t.genModeS);
        v.uGenT[i] = genMode(t.genT, t.genModeT);
        int env = 0;
        switch (t.envMode) {
        case GL_REPLACE: env = 1; break;
        case GL_DECAL: env = 2; break;
        case GL_BLEND: env = 3; break;
        case GL_ADD: env = 4; break;
        }
        v.uEnvMode[i] = env;
        Copy(v.uEnvColor[i], t.envColor, 4);
    }
    v.uSampler0[0] = 0;
    v.uSampler1[0] = 1;
    v.uFog[0] = s.on.fog;
    if (s.on.fog) {
        v.uFogMode[0] = s.fogMode == GL_LINEAR ? 0 : s.fogMode == GL_EXP ? 1 : 2;
        // As Mesa scales it, for base-2 exponentials: e^-x = 2^(-x log2 e).
        const float scale = s.fogMode == GL_EXP ? 1.442695040888963407f : 1.201122408786449815f;
        v.uFogDensity[0] = s.fogDensity * scale;
        v.uFogStart[0] = s.fogStart;
        v.uFogEnd[0] = s.fogEnd;
        Copy(v.uFogColor[0], s.fogColor, 4);
    }
    v.uFlat[0] = s.shadeModel == GL_FLAT;
}

// The vertices and triangles (by index, from `first`) a batch is drawn as.
struct Triangles {
    std::vector<Vertex>& vertices;
    std::vector<GLuint>& indices;

    void Add(size_t a, size_t b, size_t c)
    {
        indices.push_back(GLuint(a));
        indices.push_back(GLuint(b));
        indices.push_back(GLuint(c));
    }
    // A quad of the four vertices from `first` on, as two triangles: 0 1 2 and 0 2 3.
    void Quad(size_t first)
    {
        Add(first, first + 1, first + 2);
        Add(first, first + 2, first + 3);
    }
};

Vertex Corner(Vertex v, float x, float y)
{
    v.corner[0] = x;
    v.corner[1] = y;
    return v;
}

// A point as a quad around its centre, each corner told where it lies.
void ExpandPoint(const Vertex& v, Triangles& out)
{
    const size_t first = out.vertices.size();
    out.vertices.push_back(Corner(v, -1, -1));
    out.vertices.push_back(Corner(v, 1, -1));
    out.vertices.push_back(Corner(v, 1, 1));
    out.vertices.push_back(Corner(v, -1, 1));
    out.Quad(first);
}

// A line segment as a quad: each end offset across the line, in window space, by half the width.
void ExpandLine(const Vertex& a, const Vertex& b, Triangles& out)
{
    Vertex ea = a, eb = b;
    std::memcpy(ea.other, b.position, sizeof ea.other);
    std::memcpy(eb.other, a.position, sizeof eb.other);
    const size_t first = out.vertices.size();
    out.vertices.push_back(Corner(ea, 0, -1));
    out.vertices.push_back(Corner(eb, 0, -1));
    out.vertices.push_back(Corner(eb, 0, 1));
    out.vertices.push_back(Corner(ea, 0, 1));
    out.Quad(first);
}

// Whether a vertex of the batch lies outside the view volume: Mesa then draws the whole batch
// through its clipping pipeline, which splits quads along the other diagonal.
bool BatchNeedsClipping(const Context& c)
{
    float mvp[16];
    Multiply(mvp, c.projection.top, c.modelview.top);
    for (const Vertex& v : c.batch) {
        const float* p = v.position;
        float clip[4];
        for (int i = 0; i < 4; ++i) clip[i] = mvp[i] * p[0] + mvp[4 + i] * p[1] + mvp[8 + i] * p[2] + mvp[12 + i] * p[3];
        const float w = clip[3];
        for (int i = 0; i < 3; ++i)
            if (clip[i] < -w || clip[i] > w) return true;
    }
    return false;
}

// A list of triangles whose corners repeat (a mesh walked face by face sends each corner once for
// every face around it) as the distinct vertices, each sent once, and the triangles by index in
// the order given: the vertex shader runs on a fraction of the vertices, and the same numbers
// reach the rasteriser in the same order, so the pixels are the same.
void ShareEqualVertices(const std::vector<Vertex>& in, size_t n, Triangles& out)
{
    // Open addressing over a power of two at least twice the vertices; 0 is an empty slot, else
    // one past the vertex's index in out.vertices.
    static std::vector<GLuint> slots;
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    slots.assign(size, 0);
    out.vertices.reserve(n);
    out.indices.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vertex& v = in[i];
        // Hashed on where it lies, its normal and its first texture coordinates (what tells a
        // mesh's corners apart), each word with its own odd factor, so the products do not wait
        // on each other; the whole vertex is compared.
        uint32_t w[8];
        std::memcpy(w, v.position, 12);
        std::memcpy(w + 3, v.normal, 12);
        std::memcpy(w + 6, v.texCoord[0], 8);
        const uint64_t hash = (w[0] * 0x9E3779B97F4A7C15ull + w[1] * 0xC2B2AE3D27D4EB4Full) +
                              (w[2] * 0x165667B19E3779F9ull + w[3] * 0xD6E8FEB86659FD93ull) +
                              (w[4] * 0xFF51AFD7ED558CCDull + w[5] * 0xC4CEB9FE1A85EC53ull) +
                              (w[6] * 0x94D049BB133111EBull + w[7] * 0xBF58476D1CE4E5B9ull);
        size_t at = size_t(hash ^ (hash >> 32)) & (size - 1);
        for (;;) {
            const GLuint slot = slots[at];
            if (slot == 0) {
                out.vertices.push_back(v);
                slots[at] = GLuint(out.vertices.size());
                out.indices.push_back(GLuint(out.vertices.size() - 1));
                break;
            }
            if (std::memcmp(&out.vertices[slot - 1], &v, sizeof(Vertex)) == 0) {
                out.indices.push_back(slot - 1);
                break;
            }
            at = (at + 1) & (size - 1);
        }
    }
}

// The batch as a list of triangles, each ending with its primitive's provoking vertex (the one a
// flat-shaded primitive takes its colour from where it can), quads split along the diagonal Mesa
// splits them: from the first vertex to the third, or, in a batch that needs clipping, from the
// second to the fourth. Across a quad the colours differ with the diagonal. Triangles share their
// vertices by index (a quad strip's vertices are sent once, not up to six times); points and
// lines get a vertex for each corner of their quads, or, with `pointsAsPoints`, points are drawn as
// GLES points, by index each. Returns the kind of primitive for the shader: 0 triangles, 1 points
// as quads, 2 lines, 3 points as points.
int Expand(GLenum mode, const std::vector<Vertex>& in, bool clipped, bool pointsAsPoints, Triangles& out)
{
    out.vertices.clear();
    out.indices.clear();
    const size_t n = in.size();
    switch (mode) {
    case GL_POINTS:
        if (pointsAsPoints) {
            // GLES rasterises a point as the square of its size around it, as the quads are.
            out.vertices = in;
            for (size_t i = 0; i < n; ++i) out.indices.push_back(GLuint(i));
            return 3;
        }
        for (const Vertex& v : in) ExpandPoint(v, out);
        return 1;
    case GL_LINES:
        for (size_t i = 0; i + 1 < n; i += 2) ExpandLine(in[i], in[i + 1], out);
        return 2;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (size_t i = 0; i + 1 < n; ++i) ExpandLine(in[i], in[i + 1], out);
        if (mode == GL_LINE_LOOP && n > 2) ExpandLine(in[n - 1], in[0], out);
        return 2;
    }
    switch (mode) {
    case GL_TRIANGLES:
        ShareEqualVertices(in, n - n % 3, out);
        return 0;
    case GL_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0) out.Add(i, i + 1, i + 2);
            else out.Add(i + 1, i, i + 2);
        }
        break;
    case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 1 < n; ++i) out.Add(0, i, i + 1);
        break;
    case GL_QUADS:
        for (size_t i = 0; i + 3 < n; i += 4) {
            if (clipped) {
                out.Add(i, i + 1, i + 3);
                out.Add(i + 1, i + 2, i + 3);
            } else {
                out.Quad(i);
            }
        }
        break;
    case GL_QUAD_STRIP:
        for (size_t i = 0; i + 3 < n; i += 2) {
            out.Add(i + 2, i, i + 3);
            out.Add(i, i + 1, i + 3);
        }
        break;
    case GL_POLYGON:
        for (size_t i = 1; i + 1 < n; ++i) out.Add(i, i + 1, 0);
        break;
    }
    if (!out.indices.empty()) out.vertices = in;
    return 0;
}

GLuint TextureUnderneath(Context& c, GLuint name);

// Binds a GLES texture on a unit, through the record of what is bound.
void BindUnderneath(Context& c, int unit, GLuint texture)
{
    if (c.boundUnderneath[unit] == texture) return;
    if (c.activeUnderneath != unit) {
        c.f.ActiveTexture(GL_TEXTURE0 + unit);
        c.activeUnderneath = unit;
    }
    c.f.BindTexture(GL_TEXTURE_2D, texture);
    c.boundUnderneath[unit] = texture;
}

// Writes `bytes` at the next free place of a buffer the layer streams into (the vertices', the
// indices'), made once and grown when a draw outgrows it; returns where they went. Full, it starts
// again at its beginning: the driver lets the draws still reading it finish first, and fresh
// storage for every draw would cost a browser a zero-filled allocation each time.
long Stream(gles::Functions& f, GLenum target, long& size, long& used, const void* data, long bytes)
{
    if (bytes > size) {
        // Twice what the draw needs (a megabyte at least), so that growing stays rare.
        size = std::max(2 * bytes, 1L << 20);
        used = 0;
        f.BufferData(target, size, nullptr, GL_DYNAMIC_DRAW);
    } else if (used + bytes > size) {
        used = 0;
    }
    const long at = used;
    f.BufferSubData(target, at, bytes, data);
    used += bytes;
    return at;
}

// Draws the batches held back, in one call, with the uniforms and textures they were made under.
void DrawQueued(Context& c)
{
    if (c.queued.empty()) return;
    gles::Functions& f = c.f;
    Context::Program* program = UseProgramFor(c, c.held);
    if (!program) {
        c.queued.clear();
        c.queuedIndices.clear();
        return;
    }
    SendFixedFunctionUniforms(f, program->uniforms, c.held, program->sent, !program->sentAll);
    program->sentAll = true;
    for (int i = 0; i < 2; ++i) BindUnderneath(c, i, c.heldTextures[i]);
    const long vertexBytes = long(c.queued.size() * sizeof(Vertex));
    const long at = Stream(f, GL_ARRAY_BUFFER, c.bufferSize, c.bufferUsed, c.queued.data(), vertexBytes);
    // Indices count from the buffer's beginning (GLES 3.0 has no base vertex).
    const GLuint base = GLuint(at / long(sizeof(Vertex)));
    if (base)
        for (GLuint& i : c.queuedIndices) i += base;
    const long indexBytes = long(c.queuedIndices.size() * sizeof(GLuint));
    const long indicesAt = Stream(f, GL_ELEMENT_ARRAY_BUFFER, c.indexBufferSize, c.indexBufferUsed,
                                  c.queuedIndices.data(), indexBytes);
    const GLenum mode = c.held.uPrimitive[0] == 3 ? GL_POINTS : GL_TRIANGLES;
    f.DrawElements(mode, GLsizei(c.queuedIndices.size()), GL_UNSIGNED_INT, reinterpret_cast<const void*>(indicesAt));
    counted.draws += 1;
    counted.bytes += vertexBytes + indexBytes;
    c.queued.clear();
    c.queuedIndices.clear();
}

// The vertices held back at most before they are drawn (the buffer being full).
constexpr size_t mostQueued = (1u << 20) / sizeof(Vertex);

// A batch ends (glEnd). THE RULE: it is held back and joins the batches held before it when it is
// drawn with the very same uniforms and textures; it is drawn (with them, in one call) only when
// something that changes the result comes first: a batch with other uniforms or textures (another
// program among them: the program follows from the switches, which are uniforms here), or the
// buffer full (here); any state passed straight to GLES (PassState), a clear, a texture's texels
// or parameters given or deleted, a read-back, glFinish or glFlush (Underneath); the window
// system's swap or a switch of context (platform::GLFlushQueued). A lost context drops them.
void EndBatch(Context& c)
{
    if (c.batch.empty() || !Drawable()) return;
    Triangles out{c.expanded, c.expandedIndices};
    // A point is a single vertex to GLES when GLES rasterises points of its size: a quarter of the
    // vertices and a third of the indices the quads take, and a software rasteriser's point set-up
    // is cheaper than two triangles'.
    const bool pointsAsPoints = AliasedSize(c.state.pointSize) <= c.largestPoint;
    const int primitive =
        Expand(c.mode, c.batch, c.mode == GL_QUADS && BatchNeedsClipping(c), pointsAsPoints, out);
    if (c.expandedIndices.empty()) return;
    FixedFunctionValues values = c.held;
    FillValues(c, primitive, values);
    GLuint textures[2];
    for (int i = 0; i < 2; ++i) textures[i] = TextureUnderneath(c, c.state.unit[i].binding);
    if (std::memcmp(&values, &c.held, sizeof values) != 0 || textures[0] != c.heldTextures[0] ||
        textures[1] != c.heldTextures[1] || c.queued.size() + c.expanded.size() > mostQueued)
        DrawQueued(c);
    c.held = values;
    c.heldTextures[0] = textures[0];
    c.heldTextures[1] = textures[1];
    const GLuint first = GLuint(c.queued.size());
    c.queued.insert(c.queued.end(), c.expanded.begin(), c.expanded.end());
    for (GLuint i : c.expandedIndices) c.queuedIndices.push_back(first + i);
}

// GLES for anything that uses what is drawn (a clear, texels, a read-back, a flush): the batches
// held back are drawn first. Null when the context cannot draw.
gles::Functions* Underneath()
{
    if (!Drawable()) return nullptr;
    DrawQueued(C());
    return &C().f;
}

void AddVertex(float x, float y, float z, float w)
{
    Context& c = C();
    if (!c.inBegin) return;
    Vertex v;
    Vec4(v.position, x, y, z, w);
    std::memcpy(v.color, c.state.color, sizeof v.color);
    std::memcpy(v.normal, c.state.normal, sizeof v.normal);
    std::memcpy(v.texCoord[0], c.state.unit[0].current, sizeof v.texCoord[0]);
    std::memcpy(v.texCoord[1], c.state.unit[1].current, sizeof v.texCoord[1]);
    Vec4(v.other, 0, 0, 0, 1);
    v.corner[0] = v.corner[1] = 0;
    c.batch.push_back(v);
}

// ---------------------------------------------------------------------------------------------
// Switches, passed on to GLES where it has them.

bool* EnableFlag(GLenum cap)
{
    State& s = S();
    switch (cap) {
    case GL_BLEND: return &s.on.blend;
    case GL_DEPTH_TEST: return &s.on.depthTest;
    case GL_FOG: return &s.on.fog;
    case GL_LIGHTING: return &s.on.lighting;
    case GL_LIGHT0: return &s.on.light0;
    case GL_COLOR_MATERIAL: return &s.on.colorMaterial;
    case GL_CULL_FACE: return &s.on.cullFace;
    case GL_NORMALIZE: return &s.on.normalize;
    case GL_ALPHA_TEST: return &s.on.alphaTest;
    case GL_SCISSOR_TEST: return &s.on.scissorTest;
    case GL_DITHER: return &s.on.dither;
    case GL_LINE_SMOOTH: return &s.on.lineSmooth;
    case GL_POINT_SMOOTH: return &s.on.pointSmooth;
    case GL_POLYGON_SMOOTH: return &s.on.polygonSmooth;
    case GL_TEXTURE_2D: return &s.unit[s.activeUnit].texture2D;
    case GL_TEXTURE_GEN_S: return &s.unit[s.activeUnit].genS;
    case GL_TEXTURE_GEN_T: return &s.unit[s.activeUnit].genT;
    }
    return nullptr;
}

// What GLES does itself: blending, depth, culling, scissor, dither.
const GLenum passedSwitches[5] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_DITHER};

void TrackColorMaterial();

PassedState ToPass(const State& s)
{
    PassedState p;
    std::memset(&p, 0, sizeof p);
    const bool enabled[5] = {s.on.blend, s.on.depthTest, s.on.cullFace, s.on.scissorTest, s.on.dither};
    for (int i = 0; i < 5; ++i) p.enabled[i] = enabled[i];
    p.blendSrc = s.blendSrc;
    p.blendDst = s.blendDst;
    p.depthFunc = s.depthFunc;
    p.depthMask = s.depthMask;
    std::memcpy(p.depthRange, s.depthRange, sizeof p.depthRange);
    p.cullFace = s.cullFace;
    p.frontFace = s.frontFace;
    for (int i = 0; i < 4; ++i) p.colorMask[i] = s.colorMask[i];
    std::memcpy(p.clearColor, s.clearColor, sizeof p.clearColor);
    p.clearDepth = float(s.clearDepth);
    std::memcpy(p.scissor, s.scissor, sizeof p.scissor);
    std::memcpy(p.viewport, s.viewport, sizeof p.viewport);
    const GLint pack[4] = {s.packAlignment, s.packRowLength, s.packSkipRows, s.packSkipPixels};
    std::memcpy(p.pack, pack, sizeof p.pack);
    return p;
}

// Every setter of state GLES keeps itself ends here: what differs from what GLES was last given is
// passed on, after the batches held back are drawn (they were made under the old state).
void PassState()
{
    if (!Drawable()) return;
    Context& c = C();
    const PassedState want = ToPass(c.state);
    PassedState& had = c.passed;
    const bool all = !c.passedAll;
    if (!all && std::memcmp(&want, &had, sizeof want) == 0) return;
    DrawQueued(c);
    gles::Functions& f = c.f;
    auto differs = [&](const auto& a, const auto& b) { return all || std::memcmp(&a, &b, sizeof a) != 0; };
    for (int i = 0; i < 5; ++i) {
        if (!differs(want.enabled[i], had.enabled[i])) continue;
        if (want.enabled[i]) f.Enable(passedSwitches[i]);
        else f.Disable(passedSwitches[i]);
    }
    if (differs(want.blendSrc, had.blendSrc) || differs(want.blendDst, had.blendDst))
        f.BlendFunc(want.blendSrc, want.blendDst);
    if (differs(want.depthFunc, had.depthFunc)) f.DepthFunc(want.depthFunc);
    if (differs(want.depthMask, had.depthMask)) f.DepthMask(GLboolean(want.depthMask));
    if (differs(want.depthRange, had.depthRange)) f.DepthRangef(want.depthRange[0], want.depthRange[1]);
    if (differs(want.cullFace, had.cullFace)) f.CullFace(want.cullFace);
    if (differs(want.frontFace, had.frontFace)) f.FrontFace(want.frontFace);
    if (differs(want.colorMask, had.colorMask))
        f.ColorMask(GLboolean(want.colorMask[0]), GLboolean(want.colorMask[1]), GLboolean(want.colorMask[2]),
                    GLboolean(want.colorMask[3]));
    if (differs(want.clearColor, had.clearColor))
        f.ClearColor(want.clearColor[0], want.clearColor[1], want.clearColor[2], want.clearColor[3]);
    if (differs(want.clearDepth, had.clearDepth)) f.ClearDepthf(want.clearDepth);
    if (differs(want.scissor, had.scissor)) f.Scissor(want.scissor[0], want.scissor[1], want.scissor[2], want.scissor[3]);
    if (differs(want.viewport, had.viewport))
        f.Viewport(want.viewport[0], want.viewport[1], want.viewport[2], want.viewport[3]);
    const GLenum packNames[4] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS};
    for (int i = 0; i < 4; ++i)
        if (differs(want.pack[i], had.pack[i])) f.PixelStorei(packNames[i], want.pack[i]);
    had = want;
    c.passedAll = true;
}

void SetEnabled(GLenum cap, bool value)
{
    bool* flag = EnableFlag(cap);
    if (!flag) {
        // Switches tarnis only ever finds off (1D texturing, stencil, logic op): off they stay.
        if (cap == GL_TEXTURE_1D || cap == GL_STENCIL_TEST || cap == GL_COLOR_LOGIC_OP) {
            if (value) SetError(GL_INVALID_ENUM);
            return;
        }
        SetError(GL_INVALID_ENUM);
        return;
    }
    *flag = value;
    if (cap == GL_COLOR_MATERIAL && value) TrackColorMaterial();
    PassState();
}

// ---------------------------------------------------------------------------------------------
// Materials

void SetMaterial(Material& m, GLenum pname, const float* v)
{
    switch (pname) {
    case GL_AMBIENT: std::memcpy(m.ambient, v, 16); break;
    case GL_DIFFUSE: std::memcpy(m.diffuse, v, 16); break;
    case GL_SPECULAR: std::memcpy(m.specular, v, 16); break;
    case GL_EMISSION: std::memcpy(m.emission, v, 16); break;
    case GL_SHININESS: m.shininess = v[0]; break;
    case GL_AMBIENT_AND_DIFFUSE:
        std::memcpy(m.ambient, v, 16);
        std::memcpy(m.diffuse, v, 16);
        break;
    default: SetError(GL_INVALID_ENUM);
    }
}

// With colour material on, the current colour is the material's tracked part.
void TrackColorMaterial()
{
    State& s = S();
    if (!s.on.colorMaterial) return;
    if (s.colorMaterialFace != GL_BACK) SetMaterial(s.material[0], s.colorMaterialParameter, s.color);
    if (s.colorMaterialFace != GL_FRONT) SetMaterial(s.material[1], s.colorMaterialParameter, s.color);
}

void SetColor(float r, float g, float b, float a)
{
    Vec4(S().color, r, g, b, a);
    TrackColorMaterial();
}

float UbyteToFloat(GLubyte u) { return float(u) / 255.0f; }

// ---------------------------------------------------------------------------------------------
// glGet: every answer from the layer's own state, with GL's conversions between types.

enum class Kind { Boolean, Integer, Float, Double, Color };

struct Answer {
    Kind kind = Kind::Integer;
    int count = 0;
    double v[16];
};

Answer Ints(std::initializer_list<int> values)
{
    Answer a;
    for (int x : values) a.v[a.count++] = x;
    return a;
}
Answer Floats(const float* values, int n, Kind kind = Kind::Float)
{
    Answer a;
    a.kind = kind;
    for (int i = 0; i < n; ++i) a.v[a.count++] = values[i];
    return a;
}
Answer Boolean(bool b)
{
    Answer a;
    a.kind = Kind::Boolean;
    a.v[a.count++] = b ? 1 : 0;
    return a;
}

Answer Query(GLenum pname)
{
    Context& c = C();
    const State& s = c.state;
    const TextureUnit& unit = s.unit[s.activeUnit];
    switch (pname) {
    case GL_MATRIX_MODE: return Ints({int(s.matrixMode)});
    case GL_ACTIVE_TEXTURE: return Ints({int(GL_TEXTURE0 + s.activeUnit)});
    case GL_CLIENT_ACTIVE_TEXTURE: return Ints({int(GL_TEXTURE0)});
    case GL_MAX_TEXTURE_UNITS: return Ints({2});
    case GL_TEXTURE_BINDING_2D: return Ints({int(unit.binding)});
    case GL_CURRENT_COLOR: return Floats(s.color, 4, Kind::Color);
    case GL_CURRENT_NORMAL: return Floats(s.normal, 3);
    case GL_CURRENT_TEXTURE_COORDS: return Floats(unit.current, 4);
    case GL_COLOR_CLEAR_VALUE: return Floats(s.clearColor, 4, Kind::Color);
    case GL_DEPTH_CLEAR_VALUE: {
        Answer a;
        a.kind = Kind::Color;
        a.v[a.count++] = s.clearDepth;
        return a;
    }
    case GL_SHADE_MODEL: return Ints({int(s.shadeModel)});
    case GL_PERSPECTIVE_CORRECTION_HINT: return Ints({int(s.perspectiveHint)});
    case GL_FOG_HINT: return Ints({int(s.fogHint)});
    case GL_LINE_SMOOTH_HINT: return Ints({int(s.lineSmoothHint)});
    case GL_POINT_SMOOTH_HINT: return Ints({int(s.pointSmoothHint)});
    case GL_POLYGON_SMOOTH_HINT: return Ints({int(s.polygonSmoothHint)});
    case GL_BLEND_SRC: return Ints({int(s.blendSrc)});
    case GL_BLEND_DST: return Ints({int(s.blendDst)});
    case GL_DEPTH_FUNC: return Ints({int(s.depthFunc)});
    case GL_DEPTH_WRITEMASK: return Boolean(s.depthMask);
    case GL_DEPTH_RANGE: return Floats(s.depthRange, 2, Kind::Color);
    case GL_COLOR_WRITEMASK: {
        Answer a;
        a.kind = Kind::Boolean;
        for (bool b : s.colorMask) a.v[a.count++] = b;
        return a;
    }
    case GL_POLYGON_MODE: return Ints({int(s.polygonMode[0]), int(s.polygonMode[1])});
    case GL_CULL_FACE_MODE: return Ints({int(s.cullFace)});
    case GL_FRONT_FACE: return Ints({int(s.frontFace)});
    case GL_POINT_SIZE: return Floats(&s.pointSize, 1);
    case GL_LINE_WIDTH: return Floats(&s.lineWidth, 1);
    case GL_ALIASED_POINT_SIZE_RANGE:
    case GL_ALIASED_LINE_WIDTH_RANGE:
    case GL_POINT_SIZE_RANGE:
    case GL_LINE_WIDTH_RANGE: {
        // Drawn as quads, any size can be had; these are the ranges Mesa's software rasteriser gives.
        const float range[2] = {1.0f, 255.0f};
        return Floats(range, 2);
    }
    case GL_FOG_MODE: return Ints({int(s.fogMode)});
    case GL_FOG_COLOR: return Floats(s.fogColor, 4, Kind::Color);
    case GL_FOG_DENSITY: return Floats(&s.fogDensity, 1);
    case GL_FOG_START: return Floats(&s.fogStart, 1);
    case GL_FOG_END: return Floats(&s.fogEnd, 1);
    case GL_LIGHT_MODEL_AMBIENT: return Floats(s.modelAmbient, 4, Kind::Color);
    case GL_COLOR_MATERIAL_FACE: return Ints({int(s.colorMaterialFace)});
    case GL_COLOR_MATERIAL_PARAMETER: return Ints({int(s.colorMaterialParameter)});
    case GL_VIEWPORT: return Ints({s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]});
    case GL_SCISSOR_BOX: return Ints({s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]});
    case GL_MODELVIEW_MATRIX: return Floats(c.modelview.top, 16);
    case GL_PROJECTION_MATRIX: return Floats(c.projection.top, 16);
    case GL_TEXTURE_MATRIX: return Floats(c.texture[s.activeUnit].top, 16);
    case GL_MODELVIEW_STACK_DEPTH: return Ints({int(c.modelview.below.size() + 1)});
    case GL_PROJECTION_STACK_DEPTH: return Ints({int(c.projection.below.size() + 1)});
    case GL_TEXTURE_STACK_DEPTH: return Ints({int(c.texture[s.activeUnit].below.size() + 1)});
    case GL_RENDER_MODE: return Ints({GL_RENDER});
    case GL_PACK_ALIGNMENT: return Ints({s.packAlignment});
    case GL_UNPACK_ALIGNMENT: return Ints({s.unpackAlignment});
    case GL_UNPACK_ROW_LENGTH: return Ints({s.unpackRowLength});
    case GL_UNPACK_SKIP_ROWS: return Ints({s.unpackSkipRows});
    case GL_UNPACK_SKIP_PIXELS: return Ints({s.unpackSkipPixels});
    case GL_PACK_ROW_LENGTH: return Ints({s.packRowLength});
    case GL_PACK_SKIP_ROWS: return Ints({s.packSkipRows});
    case GL_PACK_SKIP_PIXELS: return Ints({s.packSkipPixels});
    case GL_UNPACK_LSB_FIRST:
    case GL_UNPACK_SWAP_BYTES:
    case GL_PACK_LSB_FIRST:
    case GL_PACK_SWAP_BYTES:
    case GL_UNPACK_SKIP_IMAGES:
    case GL_UNPACK_IMAGE_HEIGHT:
    case GL_PACK_SKIP_IMAGES:
    case GL_PACK_IMAGE_HEIGHT: return Ints({0});
    case GL_MAX_TEXTURE_SIZE:
    case GL_MAX_VIEWPORT_DIMS:
    case GL_DEPTH_BITS:
    case GL_RED_BITS:
    case GL_GREEN_BITS:
    case GL_BLUE_BITS:
    case GL_ALPHA_BITS:
    case GL_STENCIL_BITS:
    case GL_SUBPIXEL_BITS: {
        // The driver's own limits and the surface's own format.
        GLint values[2] = {0, 0};
        if (Drawable()) c.f.GetIntegerv(pname, values);
        return pname == GL_MAX_VIEWPORT_DIMS ? Ints({values[0], values[1]}) : Ints({values[0]});
    }
    }
    if (const bool* flag = const_cast<bool*>(EnableFlag(pname))) return Boolean(*flag);
    SetError(GL_INVALID_ENUM);
    return Answer{};
}

// GL's float-to-integer mapping for colours: [-1, 1] onto the whole integer range.
GLint ColorToInt(double c)
{
    const double scaled = ((4294967295.0 * c) - 1.0) / 2.0;
    if (scaled >= 2147483647.0) return 2147483647;
    if (scaled <= -2147483648.0) return -2147483647 - 1;
    return GLint(scaled);
}

void AnswerAs(GLenum pname, GLint* out)
{
    const Answer a = Query(pname);
    for (int i = 0; i < a.count; ++i) {
        switch (a.kind) {
        case Kind::Color: out[i] = ColorToInt(a.v[i]); break;
        case Kind::Float:
        case Kind::Double: out[i] = GLint(std::lround(a.v[i])); break;
        default: out[i] = GLint(a.v[i]);
        }
    }
}
void AnswerAs(GLenum pname, GLfloat* out)
{
    const Answer a = Query(pname);
    for (int i = 0; i < a.count; ++i) out[i] = float(a.v[i]);
}
void AnswerAs(GLenum pname, GLdouble* out)
{
    const Answer a = Query(pname);
    for (int i = 0; i < a.count; ++i) out[i] = a.v[i];
}
void AnswerAs(GLenum pname, GLboolean* out)
{
    const Answer a = Query(pname);
    for (int i = 0; i < a.count; ++i) out[i] = a.v[i] != 0 ? GL_TRUE : GL_FALSE;
}

// ---------------------------------------------------------------------------------------------
// Texture pictures

int Components(GLenum format)
{
    switch (format) {
    case GL_RGBA: return 4;
    case GL_RGB: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_LUMINANCE:
    case GL_ALPHA:
    case GL_RED: return 1;
    }
    return 0;
}

bool HasAlpha(GLint internalFormat)
{
    switch (internalFormat) {
    case 4:
    case 2:
    case GL_RGBA:
    case GL_RGBA8:
    case GL_LUMINANCE_ALPHA:
    case GL_ALPHA: return true;
    }
    return false;
}

// The client's picture (unpacked by the pixel-store settings) as tight RGBA bytes; an internal
// format without alpha keeps alpha 1, as GL samples it.
std::vector<GLubyte> ToRGBA(int width, int height, GLenum format, const GLubyte* pixels, GLint internalFormat)
{
    const State& s = S();
    const int n = Components(format);
    const int rowPixels = s.unpackRowLength > 0 ? s.unpackRowLength : width;
    const int align = s.unpackAlignment;
    const size_t rowBytes = (size_t(rowPixels) * n + align - 1) / align * align;
    std::vector<GLubyte> out(size_t(width) * height * 4);
    const bool alpha = HasAlpha(internalFormat);
    for (int y = 0; y < height; ++y) {
        const GLubyte* row = pixels + (y + s.unpackSkipRows) * rowBytes + size_t(s.unpackSkipPixels) * n;
        for (int x = 0; x < width; ++x) {
            const GLubyte* p = row + size_t(x) * n;
            GLubyte* q = &out[(size_t(y) * width + x) * 4];
            switch (format) {
            case GL_RGBA: q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = p[3]; break;
            case GL_RGB: q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255; break;
            case GL_LUMINANCE_ALPHA: q[0] = q[1] = q[2] = p[0], q[3] = p[1]; break;
            case GL_LUMINANCE: q[0] = q[1] = q[2] = p[0], q[3] = 255; break;
            case GL_ALPHA: q[0] = q[1] = q[2] = 0, q[3] = p[0]; break;
            default: q[0] = p[0], q[1] = q[2] = 0, q[3] = 255;
            }
            if (!alpha) q[3] = 255;
        }
    }
    return out;
}

TextureObject* BoundTexture()
{
    Context& c = C();
    const GLuint name = c.state.unit[c.state.activeUnit].binding;
    if (name == 0) return nullptr;
    return &c.textures[name];
}

// The GLES texture under one of the layer's names, made when the name is first used (GL 1.1
// makes a texture of any name bound, generated or not); 0 for none.
GLuint TextureUnderneath(Context& c, GLuint name)
{
    if (name == 0) return 0;
    TextureObject& t = c.textures[name];
    if (!t.object) c.f.GenTextures(1, &t.object);
    return t.object;
}

void BindForUpload()
{
    Context& c = C();
    BindUnderneath(c, 0, TextureUnderneath(c, c.state.unit[c.state.activeUnit].binding));
    if (c.activeUnderneath != 0) {
        c.f.ActiveTexture(GL_TEXTURE0);
        c.activeUnderneath = 0;
    }
}

GLint WrapForGLES(GLint wrap)
{
    // GL_CLAMP (clamping towards the border colour) has no GLES form: the edge is the nearest.
    return wrap == GL_CLAMP ? GL_CLAMP_TO_EDGE : wrap;
}

// Attribute groups.
void PopAttrib(Context& c)
{
    if (c.attribStack.empty()) {
        SetError(GL_STACK_UNDERFLOW);
        return;
    }
    const Pushed pushed = c.attribStack.back();
    c.attribStack.pop_back();
    State& s = c.state;
    const State& o = pushed.state;
    const GLbitfield mask = pushed.mask;
    if (mask & GL_ENABLE_BIT) {
        s.on = o.on;
        for (int i = 0; i < 2; ++i) {
            s.unit[i].texture2D = o.unit[i].texture2D;
            s.unit[i].genS = o.unit[i].genS;
            s.unit[i].genT = o.unit[i].genT;
        }
    }
    if (mask & GL_LIGHTING_BIT) {
        s.on.lighting = o.on.lighting;
        s.on.light0 = o.on.light0;
        s.on.colorMaterial = o.on.colorMaterial;
        s.light = o.light;
        std::memcpy(s.modelAmbient, o.modelAmbient, sizeof s.modelAmbient);
        s.colorMaterialFace = o.colorMaterialFace;
        s.colorMaterialParameter = o.colorMaterialParameter;
        s.material[0] = o.material[0];
        s.material[1] = o.material[1];
        s.shadeModel = o.shadeModel;
    }
    if (mask & GL_LINE_BIT) {
        s.lineWidth = o.lineWidth;
        s.on.lineSmooth = o.on.lineSmooth;
    }
    if (mask & GL_POINT_BIT) {
        s.pointSize = o.pointSize;
        s.on.pointSmooth = o.on.pointSmooth;
    }
    if (mask & GL_SCISSOR_BIT) {
        s.on.scissorTest = o.on.scissorTest;
        std::memcpy(s.scissor, o.scissor, sizeof s.scissor);
    }
    if (mask & GL_COLOR_BUFFER_BIT) {
        s.on.alphaTest = o.on.alphaTest;
        s.on.blend = o.on.blend;
        s.on.dither = o.on.dither;
        s.blendSrc = o.blendSrc;
        s.blendDst = o.blendDst;
        std::memcpy(s.colorMask, o.colorMask, sizeof s.colorMask);
        std::memcpy(s.clearColor, o.clearColor, sizeof s.clearColor);
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        s.on.depthTest = o.on.depthTest;
        s.depthFunc = o.depthFunc;
        s.depthMask = o.depthMask;
        s.clearDepth = o.clearDepth;
    }
    if (mask & GL_FOG_BIT) {
        s.on.fog = o.on.fog;
        s.fogMode = o.fogMode;
        std::memcpy(s.fogColor, o.fogColor, sizeof s.fogColor);
        s.fogDensity = o.fogDensity;
        s.fogStart = o.fogStart;
        s.fogEnd = o.fogEnd;
    }
    if (mask & GL_CURRENT_BIT) {
        std::memcpy(s.color, o.color, sizeof s.color);
        std::memcpy(s.normal, o.normal, sizeof s.normal);
        for (int i = 0; i < 2; ++i) std::memcpy(s.unit[i].current, o.unit[i].current, sizeof s.unit[i].current);
    }
    if (mask & GL_VIEWPORT_BIT) {
        std::memcpy(s.viewport, o.viewport, sizeof s.viewport);
        std::memcpy(s.depthRange, o.depthRange, sizeof s.depthRange);
    }
    PassState();
}

// A context given back empty after a loss, current: the layer's objects, the state GLES keeps
// and every texture made again, as they were before the loss.
void Restore(Context& c)
{
    c.emptied = false;
    if (!MakeObjects(c)) {
        c.failed = true;
        return;
    }
    PassState();
    for (auto& [name, t] : c.textures) {
        if (t.levels.empty()) continue;
        BindUnderneath(c, 0, TextureUnderneath(c, name));
        c.f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter);
        c.f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.magFilter);
        c.f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapForGLES(t.wrapS));
        c.f.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapForGLES(t.wrapT));
        for (const auto& [level, size] : t.levels) {
            const std::vector<GLubyte>& texels = t.texels[level];
            c.f.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size.first, size.second, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           texels.empty() ? nullptr : texels.data());
        }
    }
}

void* OwnProcAddress(const char* name);

}  // namespace

// =============================================================================================
// The platform's hooks

namespace platform {

bool DrawsOnGLES() { return true; }

void GLContextMadeCurrent(void* context)
{
    if (!context) {
        current = nullptr;
        return;
    }
    Context*& c = contexts[context];
    if (!c) c = new Context;
    current = c;
    // A new context is set up at once: its surface's size is its first viewport.
    if (!c->ready) SetUpContext(*c);
    else if (!c->failed) {
        // Passed in full again, as before the layer held its record of GLES's state.
        c->passedAll = false;
        PassState();
    }
}

void GLContextDeleted(void* context)
{
    auto it = contexts.find(context);
    if (it == contexts.end()) return;
    if (current == it->second) current = nullptr;
    delete it->second;
    contexts.erase(it);
}

void GLContextLost(void* context)
{
    auto it = contexts.find(context);
    if (it == contexts.end()) return;
    Context& c = *it->second;
    c.lost = true;
    if (!c.ready || c.failed) return;
    // The browser has taken the objects: their names mean nothing now, and nothing is deleted.
    c.emptied = true;
    c.vertexArray = c.buffer = c.indexBuffer = 0;
    c.programs.clear();
    c.inUse = nullptr;
    c.queued.clear();
    c.queuedIndices.clear();
    for (auto& [name, t] : c.textures) t.object = 0;
}

void GLContextRestored(void* context)
{
    auto it = contexts.find(context);
    if (it == contexts.end()) return;
    it->second->lost = false;
    // Made again at once when current, else when it is next made current.
    if (current == it->second) Drawable();
}

void GLFlushQueued()
{
    if (gles::Functions* f = Underneath()) f->Flush();
}

GLLayerCounts GLLayerTotals()
{
    GLLayerCounts totals;
    totals.draws = counted.draws;
    totals.bytes = counted.bytes;
    return totals;
}

void* LayerGLProcAddress(const char* name) { return OwnProcAddress(name); }

}  // namespace platform

// =============================================================================================
// The GL 1.1 functions

GLAPI_EXPORT void APIENTRY glEnable(GLenum cap) { SetEnabled(cap, true); }
GLAPI_EXPORT void APIENTRY glDisable(GLenum cap) { SetEnabled(cap, false); }
GLAPI_EXPORT GLboolean APIENTRY glIsEnabled(GLenum cap)
{
    bool* flag = EnableFlag(cap);
    if (flag) return *flag ? GL_TRUE : GL_FALSE;
    if (cap != GL_TEXTURE_1D && cap != GL_STENCIL_TEST && cap != GL_COLOR_LOGIC_OP) SetError(GL_INVALID_ENUM);
    return GL_FALSE;
}

GLAPI_EXPORT GLenum APIENTRY glGetError(void)
{
    const GLenum e = C().error;
    C().error = GL_NO_ERROR;
    return e;
}

// Matrices.
GLAPI_EXPORT void APIENTRY glMatrixMode(GLenum mode)
{
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) return SetError(GL_INVALID_ENUM);
    S().matrixMode = mode;
}
GLAPI_EXPORT void APIENTRY glLoadIdentity(void) { Identity(CurrentStack().top); }
GLAPI_EXPORT void APIENTRY glLoadMatrixf(const GLfloat* m) { std::memcpy(CurrentStack().top, m, 16 * sizeof(float)); }
GLAPI_EXPORT void APIENTRY glMultMatrixf(const GLfloat* m) { MultiplyCurrent(m); }
GLAPI_EXPORT void APIENTRY glMultMatrixd(const GLdouble* m)
{
    float f[16];
    for (int i = 0; i < 16; ++i) f[i] = float(m[i]);
    MultiplyCurrent(f);
}
GLAPI_EXPORT void APIENTRY glPushMatrix(void)
{
    MatrixStack& s = CurrentStack();
    const size_t depth = S().matrixMode == GL_TEXTURE ? 10 : 32;
    if (s.below.size() + 1 >= depth) return SetError(GL_STACK_OVERFLOW);
    std::array<float, 16> copy;
    std::memcpy(copy.data(), s.top, sizeof s.top);
    s.below.push_back(copy);
}
GLAPI_EXPORT void APIENTRY glPopMatrix(void)
{
    MatrixStack& s = CurrentStack();
    if (s.below.empty()) return SetError(GL_STACK_UNDERFLOW);
    std::memcpy(s.top, s.below.back().data(), sizeof s.top);
    s.below.pop_back();
}
GLAPI_EXPORT void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    float* m = CurrentStack().top;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}
GLAPI_EXPORT void APIENTRY glTranslated(GLdouble x, GLdouble y, GLdouble z) { glTranslatef(float(x), float(y), float(z)); }
GLAPI_EXPORT void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z)
{
    float* m = CurrentStack().top;
    for (int i = 0; i < 4; ++i) {
        m[i] *= x;
        m[4 + i] *= y;
        m[8 + i] *= z;
    }
}
GLAPI_EXPORT void APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (angle == 0.0f) return;
    float r[16];
    Rotation(r, angle, x, y, z);
    MultiplyCurrent(r);
}
GLAPI_EXPORT void APIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal,
                                   GLdouble farVal)
{
    const float l = float(left), r = float(right), b = float(bottom), t = float(top), n = float(nearVal),
                f = float(farVal);
    float m[16];
    Identity(m);
    m[0] = 2.0f / (r - l);
    m[12] = -(r + l) / (r - l);
    m[5] = 2.0f / (t - b);
    m[13] = -(t + b) / (t - b);
    m[10] = -2.0f / (f - n);
    m[14] = -(f + n) / (f - n);
    MultiplyCurrent(m);
}

// Vertices and their current attributes.
GLAPI_EXPORT void APIENTRY glBegin(GLenum mode)
{
    Context& c = C();
    if (c.inBegin) return SetError(GL_INVALID_OPERATION);
    c.inBegin = true;
    c.mode = mode;
    c.batch.clear();
}
GLAPI_EXPORT void APIENTRY glEnd(void)
{
    Context& c = C();
    if (!c.inBegin) return SetError(GL_INVALID_OPERATION);
    c.inBegin = false;
    EndBatch(c);
    c.batch.clear();
}
GLAPI_EXPORT void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { AddVertex(x, y, z, 1.0f); }
GLAPI_EXPORT void APIENTRY glVertex3d(GLdouble x, GLdouble y, GLdouble z) { AddVertex(float(x), float(y), float(z), 1.0f); }
GLAPI_EXPORT void APIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    float* n = S().normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}
GLAPI_EXPORT void APIENTRY glNormal3d(GLdouble x, GLdouble y, GLdouble z) { glNormal3f(float(x), float(y), float(z)); }
GLAPI_EXPORT void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { SetColor(r, g, b, 1.0f); }
GLAPI_EXPORT void APIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { SetColor(r, g, b, a); }
GLAPI_EXPORT void APIENTRY glColor3d(GLdouble r, GLdouble g, GLdouble b) { SetColor(float(r), float(g), float(b), 1.0f); }
GLAPI_EXPORT void APIENTRY glColor4d(GLdouble r, GLdouble g, GLdouble b, GLdouble a)
{
    SetColor(float(r), float(g), float(b), float(a));
}
GLAPI_EXPORT void APIENTRY glColor3ub(GLubyte r, GLubyte g, GLubyte b)
{
    SetColor(UbyteToFloat(r), UbyteToFloat(g), UbyteToFloat(b), 1.0f);
}
GLAPI_EXPORT void APIENTRY glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    SetColor(UbyteToFloat(r), UbyteToFloat(g), UbyteToFloat(b), UbyteToFloat(a));
}
GLAPI_EXPORT void APIENTRY glTexCoord2f(GLfloat s, GLfloat t) { Vec4(S().unit[0].current, s, t, 0.0f, 1.0f); }
GLAPI_EXPORT void APIENTRY glTexCoord4fv(const GLfloat* v) { Vec4(S().unit[0].current, v[0], v[1], v[2], v[3]); }
extern "C" void APIENTRY glActiveTextureARB(GLenum texture)
{
    const int unit = int(texture) - GL_TEXTURE0;
    if (unit < 0 || unit > 1) return SetError(GL_INVALID_ENUM);
    S().activeUnit = unit;
}
extern "C" void APIENTRY glMultiTexCoord2fARB(GLenum target, GLfloat s, GLfloat t)
{
    const int unit = int(target) - GL_TEXTURE0;
    if (unit < 0 || unit > 1) return SetError(GL_INVALID_ENUM);
    Vec4(S().unit[unit].current, s, t, 0.0f, 1.0f);
}
extern "C" void APIENTRY glMultiTexCoord4fvARB(GLenum target, const GLfloat* v)
{
    const int unit = int(target) - GL_TEXTURE0;
    if (unit < 0 || unit > 1) return SetError(GL_INVALID_ENUM);
    Vec4(S().unit[unit].current, v[0], v[1], v[2], v[3]);
}

// Fixed state.
GLAPI_EXPORT void APIENTRY glShadeModel(GLenum mode) { S().shadeModel = mode; }
GLAPI_EXPORT void APIENTRY glHint(GLenum target, GLenum mode)
{
    State& s = S();
    switch (target) {
    case GL_PERSPECTIVE_CORRECTION_HINT: s.perspectiveHint = mode; break;
    case GL_FOG_HINT: s.fogHint = mode; break;
    case GL_LINE_SMOOTH_HINT: s.lineSmoothHint = mode; break;
    case GL_POINT_SMOOTH_HINT: s.pointSmoothHint = mode; break;
    case GL_POLYGON_SMOOTH_HINT: s.polygonSmoothHint = mode; break;
    default: SetError(GL_INVALID_ENUM);
    }
}
GLAPI_EXPORT void APIENTRY glBlendFunc(GLenum src, GLenum dst)
{
    S().blendSrc = src;
    S().blendDst = dst;
    PassState();
}
GLAPI_EXPORT void APIENTRY glDepthFunc(GLenum func)
{
    S().depthFunc = func;
    PassState();
}
GLAPI_EXPORT void APIENTRY glDepthMask(GLboolean flag)
{
    S().depthMask = flag != GL_FALSE;
    PassState();
}
GLAPI_EXPORT void APIENTRY glDepthRange(GLclampd nearVal, GLclampd farVal)
{
    auto clamp = [](double v) { return float(v < 0 ? 0 : v > 1 ? 1 : v); };
    S().depthRange[0] = clamp(nearVal);
    S().depthRange[1] = clamp(farVal);
    PassState();
}
GLAPI_EXPORT void APIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    Vec4(S().clearColor, r, g, b, a);
    PassState();
}
GLAPI_EXPORT void APIENTRY glClearDepth(GLclampd depth)
{
    S().clearDepth = depth < 0 ? 0 : depth > 1 ? 1 : depth;
    PassState();
}
GLAPI_EXPORT void APIENTRY glClear(GLbitfield mask)
{
    if (gles::Functions* f = Underneath()) f->Clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}
GLAPI_EXPORT void APIENTRY glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    bool* m = S().colorMask;
    m[0] = r, m[1] = g, m[2] = b, m[3] = a;
    PassState();
}
GLAPI_EXPORT void APIENTRY glCullFace(GLenum mode)
{
    S().cullFace = mode;
    PassState();
}
GLAPI_EXPORT void APIENTRY glFrontFace(GLenum mode)
{
    S().frontFace = mode;
    PassState();
}
GLAPI_EXPORT void APIENTRY glPolygonMode(GLenum face, GLenum mode)
{
    // Kept and answered; tarnis fills every polygon, and the layer draws them filled.
    State& s = S();
    if (face != GL_BACK) s.polygonMode[0] = mode;
    if (face != GL_FRONT) s.polygonMode[1] = mode;
}
GLAPI_EXPORT void APIENTRY glPointSize(GLfloat size)
{
    if (size <= 0) return SetError(GL_INVALID_VALUE);
    S().pointSize = size;
}
GLAPI_EXPORT void APIENTRY glLineWidth(GLfloat width)
{
    if (width <= 0) return SetError(GL_INVALID_VALUE);
    S().lineWidth = width;
}
GLAPI_EXPORT void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    int* v = S().viewport;
    v[0] = x, v[1] = y, v[2] = width, v[3] = height;
    PassState();
}
GLAPI_EXPORT void APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    int* v = S().scissor;
    v[0] = x, v[1] = y, v[2] = width, v[3] = height;
    PassState();
}
GLAPI_EXPORT void APIENTRY glFlush(void)
{
    if (gles::Functions* f = Underneath()) f->Flush();
}
GLAPI_EXPORT void APIENTRY glFinish(void)
{
    if (gles::Functions* f = Underneath()) f->Finish();
}
GLAPI_EXPORT void APIENTRY glPushAttrib(GLbitfield mask)
{
    Context& c = C();
    if (c.attribStack.size() >= 16) return SetError(GL_STACK_OVERFLOW);
    c.attribStack.push_back({mask, c.state});
}
GLAPI_EXPORT void APIENTRY glPopAttrib(void) { PopAttrib(C()); }

// Fog, lights and materials.
GLAPI_EXPORT void APIENTRY glFogfv(GLenum pname, const GLfloat* v)
{
    State& s = S();
    switch (pname) {
    case GL_FOG_MODE: s.fogMode = GLenum(v[0]); break;
    case GL_FOG_DENSITY:
        if (v[0] < 0) return SetError(GL_INVALID_VALUE);
        s.fogDensity = v[0];
        break;
    case GL_FOG_START: s.fogStart = v[0]; break;
    case GL_FOG_END: s.fogEnd = v[0]; break;
    case GL_FOG_COLOR:
        for (int i = 0; i < 4; ++i) s.fogColor[i] = v[i] < 0 ? 0 : v[i] > 1 ? 1 : v[i];
        break;
    default: SetError(GL_INVALID_ENUM);
    }
}
GLAPI_EXPORT void APIENTRY glFogf(GLenum pname, GLfloat param) { glFogfv(pname, &param); }
GLAPI_EXPORT void APIENTRY glFogi(GLenum pname, GLint param)
{
    const float f = float(param);
    glFogfv(pname, &f);
}
GLAPI_EXPORT void APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* v)
{
    if (light != GL_LIGHT0) return SetError(GL_INVALID_ENUM);
    Light& l = S().light;
    const float* m = C().modelview.top;
    switch (pname) {
    case GL_AMBIENT: std::memcpy(l.ambient, v, 16); break;
    case GL_DIFFUSE: std::memcpy(l.diffuse, v, 16); break;
    case GL_SPECULAR: std::memcpy(l.specular, v, 16); break;
    case GL_POSITION:
        // Kept in eye coordinates, through the modelview matrix of the moment.
        for (int i = 0; i < 4; ++i) l.position[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + m[12 + i] * v[3];
        break;
    case GL_SPOT_DIRECTION:
        for (int i = 0; i < 3; ++i) l.spotDirection[i] = v[0] * m[i] + v[1] * m[4 + i] + v[2] * m[8 + i];
        break;
    case GL_SPOT_EXPONENT: l.spotExponent = v[0]; break;
    case GL_SPOT_CUTOFF: l.spotCutoff = v[0]; break;
    case GL_CONSTANT_ATTENUATION: l.attenuation[0] = v[0]; break;
    case GL_LINEAR_ATTENUATION: l.attenuation[1] = v[0]; break;
    case GL_QUADRATIC_ATTENUATION: l.attenuation[2] = v[0]; break;
    default: SetError(GL_INVALID_ENUM);
    }
}
GLAPI_EXPORT void APIENTRY glGetLightfv(GLenum light, GLenum pname, GLfloat* v)
{
    if (light != GL_LIGHT0) return SetError(GL_INVALID_ENUM);
    const Light& l = S().light;
    switch (pname) {
    case GL_AMBIENT: std::memcpy(v, l.ambient, 16); break;
    case GL_DIFFUSE: std::memcpy(v, l.diffuse, 16); break;
    case GL_SPECULAR: std::memcpy(v, l.specular, 16); break;
    case GL_POSITION: std::memcpy(v, l.position, 16); break;
    case GL_SPOT_DIRECTION: std::memcpy(v, l.spotDirection, 12); break;
    case GL_SPOT_EXPONENT: v[0] = l.spotExponent; break;
    case GL_SPOT_CUTOFF: v[0] = l.spotCutoff; break;
    case GL_CONSTANT_ATTENUATION: v[0] = l.attenuation[0]; break;
    case GL_LINEAR_ATTENUATION: v[0] = l.attenuation[1]; break;
    case GL_QUADRATIC_ATTENUATION: v[0] = l.attenuation[2]; break;
    default: SetError(GL_INVALID_ENUM);
    }
}
GLAPI_EXPORT void APIENTRY glLightModelfv(GLenum pname, const GLfloat* v)
{
    if (pname != GL_LIGHT_MODEL_AMBIENT) return SetError(GL_INVALID_ENUM);
    std::memcpy(S().modelAmbient, v, 16);
}
GLAPI_EXPORT void APIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat* v)
{
    State& s = S();
    if (face != GL_BACK) SetMaterial(s.material[0], pname, v);
    if (face != GL_FRONT) SetMaterial(s.material[1], pname, v);
    // The tracked part stays the current colour.
    TrackColorMaterial();
}
GLAPI_EXPORT void APIENTRY glGetMaterialfv(GLenum face, GLenum pname, GLfloat* v)
{
    if (face != GL_FRONT && face != GL_BACK) return SetError(GL_INVALID_ENUM);
    const Material& m = S().material[face == GL_BACK ? 1 : 0];
    switch (pname) {
    case GL_AMBIENT: std::memcpy(v, m.ambient, 16); break;
    case GL_DIFFUSE: std::memcpy(v, m.diffuse, 16); break;
    case GL_SPECULAR: std::memcpy(v, m.specular, 16); break;
    case GL_EMISSION: std::memcpy(v, m.emission, 16); break;
    case GL_SHININESS: v[0] = m.shininess; break;
    default: SetError(GL_INVALID_ENUM);
    }
}
GLAPI_EXPORT void APIENTRY glColorMaterial(GLenum face, GLenum mode)
{
    S().colorMaterialFace = face;
    S().colorMaterialParameter = mode;
    TrackColorMaterial();
}

// Texturing.
GLAPI_EXPORT void APIENTRY glTexGeni(GLenum coord, GLenum pname, GLint param)
{
    if (pname != GL_TEXTURE_GEN_MODE) return SetError(GL_INVALID_ENUM);
    TextureUnit& u = S().unit[S().activeUnit];
    if (coord == GL_S) u.genModeS = GLenum(param);
    else if (coord == GL_T) u.genModeT = GLenum(param);
    else SetError(GL_INVALID_ENUM);
}
GLAPI_EXPORT void APIENTRY glTexGenf(GLenum coord, GLenum pname, GLfloat param) { glTexGeni(coord, pname, GLint(param)); }
GLAPI_EXPORT void APIENTRY glGetTexGeniv(GLenum coord, GLenum pname, GLint* v)
{
    if (pname != GL_TEXTURE_GEN_MODE) return SetError(GL_INVALID_ENUM);
    const TextureUnit& u = S().unit[S().activeUnit];
    if (coord == GL_S) v[0] = GLint(u.genModeS);
    else if (coord == GL_T) v[0] = GLint(u.genModeT);
    else SetError(GL_INVALID_ENUM);
}
GLAPI_EXPORT void APIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param)
{
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) return SetError(GL_INVALID_ENUM);
    S().unit[S().activeUnit].envMode = GLenum(param);
}
GLAPI_EXPORT void APIENTRY glGetTexEnviv(GLenum target, GLenum pname, GLint* v)
{
    if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE) return SetError(GL_INVALID_ENUM);
    v[0] = GLint(S().unit[S().activeUnit].envMode);
}
GLAPI_EXPORT void APIENTRY glGenTextures(GLsizei n, GLuint* names)
{
    if (!Usable()) {
        for (GLsizei i = 0; i < n; ++i) names[i] = 0;
        return;
    }
    Context& c = C();
    const bool drawable = Drawable();
    for (GLsizei i = 0; i < n; ++i) {
        names[i] = ++c.highestTextureName;
        if (drawable) TextureUnderneath(c, names[i]);
        else c.textures[names[i]];
    }
}
GLAPI_EXPORT void APIENTRY glDeleteTextures(GLsizei n, const GLuint* names)
{
    Context& c = C();
    for (GLsizei i = 0; i < n; ++i) {
        auto it = c.textures.find(names[i]);
        if (it == c.textures.end()) continue;
        if (it->second.object && Underneath()) {
            c.f.DeleteTextures(1, &it->second.object);
            // GLES unbinds a deleted texture, and may hand its name out again.
            for (GLuint& bound : c.boundUnderneath)
                if (bound == it->second.object) bound = 0;
        }
        c.textures.erase(it);
        for (TextureUnit& u : c.state.unit)
            if (u.binding == names[i]) u.binding = 0;
    }
}
GLAPI_EXPORT void APIENTRY glBindTexture(GLenum target, GLuint texture)
{
    if (target != GL_TEXTURE_2D) return SetError(GL_INVALID_ENUM);
    Context& c = C();
    c.state.unit[c.state.activeUnit].binding = texture;
    if (!texture) return;
    c.textures[texture];
    if (texture > c.highestTextureName) c.highestTextureName = texture;
}
GLAPI_EXPORT void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param)
{
    TextureObject* t = BoundTexture();
    if (target != GL_TEXTURE_2D || !t) return SetError(GL_INVALID_OPERATION);
    switch (pname) {
    case GL_TEXTURE_MIN_FILTER: t->minFilter = param; break;
    case GL_TEXTURE_MAG_FILTER: t->magFilter = param; break;
    case GL_TEXTURE_WRAP_S: t->wrapS = param; break;
    case GL_TEXTURE_WRAP_T: t->wrapT = param; break;
    default: return SetError(GL_INVALID_ENUM);
    }
    if (!Underneath()) return;
    BindForUpload();
    C().f.TexParameteri(GL_TEXTURE_2D, pname, pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T
                                                   ? WrapForGLES(param)
                                                   : param);
}
GLAPI_EXPORT void APIENTRY glGetTexParameteriv(GLenum target, GLenum pname, GLint* v)
{
    const TextureObject* t = BoundTexture();
    static const TextureObject defaults;
    if (target != GL_TEXTURE_2D) return SetError(GL_INVALID_ENUM);
    if (!t) t = &defaults;
    switch (pname) {
    case GL_TEXTURE_MIN_FILTER: v[0] = t->minFilter; break;
    case GL_TEXTURE_MAG_FILTER: v[0] = t->magFilter; break;
    case GL_TEXTURE_WRAP_S: v[0] = t->wrapS; break;
    case GL_TEXTURE_WRAP_T: v[0] = t->wrapT; break;
    default: SetError(GL_INVALID_ENUM);
    }
}
GLAPI_EXPORT void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                        GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    Context& c = C();
    if (target == GL_PROXY_TEXTURE_2D) {
        // Whether a picture this size would fit: the driver's largest side.
        GLint most = 0;
        if (Drawable()) c.f.GetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
        const bool fits = width <= (most >> level) && height <= (most >> level) && border == 0;
        c.proxyLevels[level] = fits ? std::make_pair(width, height) : std::make_pair(0, 0);
        return;
    }
    if (target != GL_TEXTURE_2D || border != 0 || type != GL_UNSIGNED_BYTE || Components(format) == 0)
        return SetError(GL_INVALID_ENUM);
    TextureObject* t = BoundTexture();
    if (!t || !Usable()) return SetError(GL_INVALID_OPERATION);
    t->levels[level] = {width, height};
    t->internalFormat = internalFormat;
    std::vector<GLubyte> rgba;
    if (pixels) rgba = ToRGBA(width, height, format, static_cast<const GLubyte*>(pixels), internalFormat);
    if (Underneath()) {
        BindForUpload();
        c.f.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       pixels ? rgba.data() : nullptr);
    }
    t->texels[level] = std::move(rgba);
}
GLAPI_EXPORT void APIENTRY glTexImage1D(GLenum, GLint, GLint, GLsizei, GLint, GLenum, GLenum, const GLvoid*)
{
    // GLU's one-dimensional mipmaps only: tarnis has no 1D textures.
    SetError(GL_INVALID_ENUM);
}
GLAPI_EXPORT void APIENTRY glTexImage3D(GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                        const GLvoid*)
{
    // GLU's three-dimensional mipmaps only: tarnis has no 3D textures.
    SetError(GL_INVALID_ENUM);
}
GLAPI_EXPORT void APIENTRY glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* v)
{
    Context& c = C();
    std::pair<int, int> size{0, 0};
    if (target == GL_PROXY_TEXTURE_2D) {
        auto it = c.proxyLevels.find(level);
        if (it != c.proxyLevels.end()) size = it->second;
    } else if (target == GL_TEXTURE_2D) {
        if (const TextureObject* t = BoundTexture()) {
            auto it = t->levels.find(level);
            if (it != t->levels.end()) size = it->second;
        }
    } else {
        return SetError(GL_INVALID_ENUM);
    }
    if (pname == GL_TEXTURE_WIDTH) v[0] = size.first;
    else if (pname == GL_TEXTURE_HEIGHT) v[0] = size.second;
    else SetError(GL_INVALID_ENUM);
}

// Pixels.
GLAPI_EXPORT void APIENTRY glPixelStorei(GLenum pname, GLint param)
{
    State& s = S();
    switch (pname) {
    case GL_PACK_ALIGNMENT: s.packAlignment = param; break;
    case GL_PACK_ROW_LENGTH: s.packRowLength = param; break;
    case GL_PACK_SKIP_ROWS: s.packSkipRows = param; break;
    case GL_PACK_SKIP_PIXELS: s.packSkipPixels = param; break;
    case GL_UNPACK_ALIGNMENT: s.unpackAlignment = param; return;
    case GL_UNPACK_ROW_LENGTH: s.unpackRowLength = param; return;
    case GL_UNPACK_SKIP_ROWS: s.unpackSkipRows = param; return;
    case GL_UNPACK_SKIP_PIXELS: s.unpackSkipPixels = param; return;
    case GL_UNPACK_LSB_FIRST:
    case GL_UNPACK_SWAP_BYTES:
    case GL_PACK_LSB_FIRST:
    case GL_PACK_SWAP_BYTES:
    case GL_UNPACK_SKIP_IMAGES:
    case GL_UNPACK_IMAGE_HEIGHT:
    case GL_PACK_SKIP_IMAGES:
    case GL_PACK_IMAGE_HEIGHT:
        // GLU sets these back to what it read, which is the default.
        if (param != 0) SetError(GL_INVALID_VALUE);
        return;
    default: return SetError(GL_INVALID_ENUM);
    }
    // The pack settings are GLES's own; the unpacking is done here.
    PassState();
}
GLAPI_EXPORT void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                        GLvoid* pixels)
{
    gles::Functions* f = Underneath();
    if (!f) return SetError(GL_INVALID_OPERATION);
    f->ReadPixels(x, y, width, height, format, type, pixels);
}

// Reading state back.
GLAPI_EXPORT void APIENTRY glGetBooleanv(GLenum pname, GLboolean* v) { AnswerAs(pname, v); }
GLAPI_EXPORT void APIENTRY glGetIntegerv(GLenum pname, GLint* v) { AnswerAs(pname, v); }
GLAPI_EXPORT void APIENTRY glGetFloatv(GLenum pname, GLfloat* v) { AnswerAs(pname, v); }
GLAPI_EXPORT void APIENTRY glGetDoublev(GLenum pname, GLdouble* v) { AnswerAs(pname, v); }
GLAPI_EXPORT const GLubyte* APIENTRY glGetString(GLenum name)
{
    Context& c = C();
    if (!Drawable()) return nullptr;
    switch (name) {
    case GL_VENDOR: return reinterpret_cast<const GLubyte*>("tarnis");
    case GL_RENDERER: return reinterpret_cast<const GLubyte*>(c.rendererName.c_str());
    case GL_VERSION: return reinterpret_cast<const GLubyte*>(c.versionName.c_str());
    case GL_EXTENSIONS: return reinterpret_cast<const GLubyte*>("GL_ARB_multitexture");
    }
    SetError(GL_INVALID_ENUM);
    return nullptr;
}

namespace {

void* OwnProcAddress(const char* name)
{
    struct Entry {
        const char* name;
        void* function;
    };
    static const Entry entries[] = {
        {"glActiveTextureARB", reinterpret_cast<void*>(&glActiveTextureARB)},
        {"glActiveTexture", reinterpret_cast<void*>(&glActiveTextureARB)},
        {"glMultiTexCoord2fARB", reinterpret_cast<void*>(&glMultiTexCoord2fARB)},
        {"glMultiTexCoord4fvARB", reinterpret_cast<void*>(&glMultiTexCoord4fvARB)},
    };
    for (const Entry& e : entries)
        if (std::strcmp(e.name, name) == 0) return e.function;
    return nullptr;
}

}  // namespace
