// StepStart — the state a step starts from, read and set back item by item.
#include "StepStart.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "DemoState.h"
#include "PictureFrame.h"
#include "WindowSystem.h"
#include "Textures.h"

namespace {

// The second texture unit, reached through ARB_multitexture where the GL has it.
struct Multitexture {
    // Null when the GL lacks the extension or has fewer than two texture units; SelectUnit then
    // treats the GL as having unit 0 alone.
    PFNGLACTIVETEXTUREARBPROC active = nullptr;
    // Sets the current coordinates on units other than 0; WriteUnit uses it only for unit 1.
    PFNGLMULTITEXCOORD4FVARBPROC texCoord = nullptr;
    bool ready = false;
};

// Resolves the entry points on the first call and keeps them for the run, so that call needs a
// current GL context. units starts at 1, so an unanswered query counts as one unit.
const Multitexture& Units()
{
    static Multitexture m;
    if (!m.ready) {
        m.active = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(platform::GetGLProcAddress("glActiveTextureARB"));
        m.texCoord = reinterpret_cast<PFNGLMULTITEXCOORD4FVARBPROC>(platform::GetGLProcAddress("glMultiTexCoord4fvARB"));
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        if (units < 2) m.active = nullptr;
        m.ready = true;
    }
    return m;
}

// Selects a texture unit for what follows; false when the GL has no such unit.
bool SelectUnit(int unit)
{
    const Multitexture& m = Units();
    // With no second unit, unit 0 is the only one and is always active, so selecting it succeeds
    // without a call.
    if (!m.active) return unit == 0;
    // Unit enums are consecutive: unit 1 is GL_TEXTURE0_ARB + 1, that is GL_TEXTURE1_ARB.
    m.active(GLenum(GL_TEXTURE0_ARB + unit));
    return true;
}

// The matrix mode and texture unit found when reading starts, handed on as they are.
GLint foundMatrixMode = GL_MODELVIEW;
// Zero-based, as SelectUnit takes it. ReadStepStartState fills both values before any item is
// read, because the light and unit items change them.
GLint foundUnit = 0;

using Read = void (*)(double*);
using Write = void (*)(const double*);

// An item's label, used in difference messages, lookups and the generated source, and how many
// doubles of the state's values it owns.
struct Named {
    const char* name;
    int count;  // numbers it takes
};

// read fills exactly named.count doubles at v, and write takes the same count back; the items lie
// end to end in the values array, in list order.
struct Item {
    Named named;
    Read read;
    Write write;
};

template <int n>
void Copy(const float* from, double* to)
{
    for (int i = 0; i < n; ++i) to[i] = from[i];
}
template <int n>
void Copy(const double* from, float* to)
{
    for (int i = 0; i < n; ++i) to[i] = float(from[i]);
}

template <GLenum cap>
void ReadEnable(double* v)
{
    // glIsEnabled's GL_TRUE or GL_FALSE is stored as 1 or 0.
    v[0] = glIsEnabled(cap) ? 1 : 0;
}
template <GLenum cap>
void WriteEnable(const double* v)
{
    // Any nonzero value counts as on.
    if (v[0] != 0) glEnable(cap);
    else glDisable(cap);
}

template <GLenum pname, int n>
void ReadFloats(double* v)
{
    // Sixteen floats fit the largest query here, the texture matrix; the zero fill leaves any
    // unset place at 0, and only the first n are kept.
    float f[16] = {};
    glGetFloatv(pname, f);
    Copy<n>(f, v);
}
template <GLenum pname>
void ReadInteger(double* v)
{
    GLint i = 0;
    glGetIntegerv(pname, &i);
    v[0] = i;
}

template <GLenum pname, int n>
void ReadLight(double* v)
{
    // Four floats cover every light parameter; only light 0 is saved.
    float f[4] = {};
    glGetLightfv(GL_LIGHT0, pname, f);
    Copy<n>(f, v);
}
template <GLenum pname, int n>
void WriteLight(const double* v)
{
    float f[4] = {};
    Copy<n>(v, f);
    // Positions and directions are kept in eye coordinates: given under the identity, they stay.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glLightfv(GL_LIGHT0, pname, f);
    glPopMatrix();
}

template <GLenum face, GLenum pname, int n>
void ReadMaterial(double* v)
{
    float f[4] = {};
    glGetMaterialfv(face, pname, f);
    Copy<n>(f, v);
}
template <GLenum face, GLenum pname, int n>
void WriteMaterial(const double* v)
{
    float f[4] = {};
    Copy<n>(v, f);
    glMaterialfv(face, pname, f);
}

template <GLenum pname, int n>
void ReadFog(double* v)
{
    ReadFloats<pname, n>(v);
}
template <GLenum pname, int n>
void WriteFog(const double* v)
{
    float f[4] = {};
    Copy<n>(v, f);
    glFogfv(pname, f);
}

template <GLenum target>
void ReadHint(double* v)
{
    ReadInteger<target>(v);
}
template <GLenum target>
void WriteHint(const double* v)
{
    // The mode enum was stored as a double and converts back exactly.
    glHint(target, GLenum(v[0]));
}

// Texture unit u: its 2D texturing and coordinate generation, binding, generation modes, matrix,
// environment mode and current coordinates. The unit is selected around each, then unit 0 again.
constexpr int unitValues = 3 + 1 + 2 + 16 + 1 + 4;
// Layout of the 27 numbers: 0 to 2 are the three enables, 3 the binding, 4 and 5 the s and t
// generation modes, 6 to 21 the texture matrix in GL's column order, 22 the environment mode, and
// 23 to 26 the current coordinates.
template <int u>
void ReadUnit(double* v)
{
    // All zeros when the unit does not exist; WriteUnit then skips that unit, so the zeros are
    // never applied.
    for (int i = 0; i < unitValues; ++i) v[i] = 0;
    if (!SelectUnit(u)) return;
    v[0] = glIsEnabled(GL_TEXTURE_2D);
    v[1] = glIsEnabled(GL_TEXTURE_GEN_S);
    v[2] = glIsEnabled(GL_TEXTURE_GEN_T);
    ReadInteger<GL_TEXTURE_BINDING_2D>(v + 3);
    GLint mode = 0;
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    v[4] = mode;
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    v[5] = mode;
    ReadFloats<GL_TEXTURE_MATRIX, 16>(v + 6);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    v[22] = mode;
    ReadFloats<GL_CURRENT_TEXTURE_COORDS, 4>(v + 23);
    // Leaves unit 0 active; ReadStepStartState selects the found unit again after the last item.
    SelectUnit(0);
}
template <int u>
void WriteUnit(const double* v)
{
    // A missing unit is left alone, so on a one-unit GL only unit 0 of a state is applied.
    if (!SelectUnit(u)) return;
    WriteEnable<GL_TEXTURE_2D>(v);
    WriteEnable<GL_TEXTURE_GEN_S>(v + 1);
    WriteEnable<GL_TEXTURE_GEN_T>(v + 2);
    glBindTexture(GL_TEXTURE_2D, GLuint(v[3]));
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GLint(v[4]));
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GLint(v[5]));
    float m[16];
    Copy<16>(v + 6, m);
    // Leaves the texture matrix mode current; the matrix mode item, last in the list, restores the
    // mode that was found.
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(m);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(v[22]));
    float t[4];
    Copy<4>(v + 23, t);
    // Unit 0 is the active unit here, so the core call sets its coordinates with or without the
    // extension.
    if (u == 0) glTexCoord4fv(t);
    else Units().texCoord(GLenum(GL_TEXTURE0_ARB + u), t);
    SelectUnit(0);
}

// The texture slots' filters and wraps (a scene may change a picture's wrap for the rest of the
// run), read and written with unit 0's binding kept.
constexpr GLenum slotParameters[4] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S,
                                      GL_TEXTURE_WRAP_T};
// Four numbers per slot, slot s at 4s to 4s + 3, in slotParameters order. A slot holding texture 0
// reads as zeros, and WriteSlots skips it.
void ReadSlots(double* v)
{
    GLint bound = 0;
    // Binding each slot to query it changes the active unit's binding, so that binding is saved
    // here and put back at the end.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (int s = 0; s < textureSlotCount; ++s) {
        for (int p = 0; p < 4; ++p) v[4 * s + p] = 0;
        if (!textureSlots[s]) continue;
        glBindTexture(GL_TEXTURE_2D, textureSlots[s]);
        for (int p = 0; p < 4; ++p) {
            GLint value = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, slotParameters[p], &value);
            v[4 * s + p] = value;
        }
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}
void WriteSlots(const double* v)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (int s = 0; s < textureSlotCount; ++s) {
        if (!textureSlots[s]) continue;
        glBindTexture(GL_TEXTURE_2D, textureSlots[s]);
        for (int p = 0; p < 4; ++p) glTexParameteri(GL_TEXTURE_2D, slotParameters[p], GLint(v[4 * s + p]));
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

// Sizes in the 800 by 600 picture's pixels, as the scenes give them to PicturePixels.
template <GLenum pname>
void ReadPictureSize(double* v)
{
    float size = 0;
    glGetFloatv(pname, &size);
    const int height = CurrentPictureFrame().height;
    // Stored in pixels of the 600-high picture, so a state read on one surface applies on another.
    // A point size of 3.6 read at height 1080 is kept as 3.6 × 600 / 1080 = 2, and the write's
    // PicturePixels makes it 2.4 at height 720. A height of 0 or less is not divided by.
    v[0] = height == 600 || height <= 0 ? size : double(size) * 600.0 / height;
}

// In the order they are set back: the current colour before the material and the enables (with
// colour material on, the material follows the colour), the slots before the units' bindings,
// the unit and matrix mode found last.
constexpr Item items[] = {
    // The demo state's shared numbers.
    {{"sceneClock", 1}, [](double* v) { v[0] = sceneClock; }, [](const double* v) { sceneClock = float(v[0]); }},
    {{"sceneParamA", 1}, [](double* v) { v[0] = sceneParamA; }, [](const double* v) { sceneParamA = float(v[0]); }},
    {{"sceneParamB", 1}, [](double* v) { v[0] = sceneParamB; }, [](const double* v) { sceneParamB = float(v[0]); }},
    {{"sceneParamC", 1}, [](double* v) { v[0] = sceneParamC; }, [](const double* v) { sceneParamC = float(v[0]); }},
    {{"cameraTargetX", 1}, [](double* v) { v[0] = cameraTargetX; }, [](const double* v) { cameraTargetX = v[0]; }},
    {{"sceneRunning", 1}, [](double* v) { v[0] = sceneRunning; }, [](const double* v) { sceneRunning = v[0] != 0; }},
    // GL: colour, normal, clearing, shading, hints.
    {{"current colour", 4}, ReadFloats<GL_CURRENT_COLOR, 4>, [](const double* v) { glColor4d(v[0], v[1], v[2], v[3]); }},
    {{"current normal", 3}, ReadFloats<GL_CURRENT_NORMAL, 3>, [](const double* v) { glNormal3d(v[0], v[1], v[2]); }},
    {{"clear colour", 4}, ReadFloats<GL_COLOR_CLEAR_VALUE, 4>,
     [](const double* v) { glClearColor(float(v[0]), float(v[1]), float(v[2]), float(v[3])); }},
    {{"clear depth", 1}, [](double* v) { glGetDoublev(GL_DEPTH_CLEAR_VALUE, v); }, [](const double* v) { glClearDepth(v[0]); }},
    {{"shade model", 1}, ReadInteger<GL_SHADE_MODEL>, [](const double* v) { glShadeModel(GLenum(v[0])); }},
    {{"perspective correction hint", 1}, ReadHint<GL_PERSPECTIVE_CORRECTION_HINT>, WriteHint<GL_PERSPECTIVE_CORRECTION_HINT>},
    {{"fog hint", 1}, ReadHint<GL_FOG_HINT>, WriteHint<GL_FOG_HINT>},
    // Blending, depth, polygons.
    {{"blend function", 2},
     [](double* v) {
         ReadInteger<GL_BLEND_SRC>(v);
         ReadInteger<GL_BLEND_DST>(v + 1);
     },
     [](const double* v) { glBlendFunc(GLenum(v[0]), GLenum(v[1])); }},
    {{"depth function", 1}, ReadInteger<GL_DEPTH_FUNC>, [](const double* v) { glDepthFunc(GLenum(v[0])); }},
    {{"depth mask", 1}, ReadInteger<GL_DEPTH_WRITEMASK>, [](const double* v) { glDepthMask(v[0] != 0); }},
    {{"depth range", 2}, [](double* v) { glGetDoublev(GL_DEPTH_RANGE, v); }, [](const double* v) { glDepthRange(v[0], v[1]); }},
    {{"polygon mode", 2}, ReadFloats<GL_POLYGON_MODE, 2>,
     [](const double* v) {
         // GL_POLYGON_MODE returns the front mode and then the back mode, so each is set on its
         // own face.
         glPolygonMode(GL_FRONT, GLenum(v[0]));
         glPolygonMode(GL_BACK, GLenum(v[1]));
     }},
    {{"cull face", 1}, ReadInteger<GL_CULL_FACE_MODE>, [](const double* v) { glCullFace(GLenum(v[0])); }},
    {{"front face", 1}, ReadInteger<GL_FRONT_FACE>, [](const double* v) { glFrontFace(GLenum(v[0])); }},
    {{"point size", 1}, ReadPictureSize<GL_POINT_SIZE>, [](const double* v) { glPointSize(PicturePixels(float(v[0]))); }},
    {{"line width", 1}, ReadPictureSize<GL_LINE_WIDTH>, [](const double* v) { glLineWidth(PicturePixels(float(v[0]))); }},
    // Fog.
    {{"fog mode", 1}, ReadInteger<GL_FOG_MODE>, [](const double* v) { glFogi(GL_FOG_MODE, GLint(v[0])); }},
    {{"fog colour", 4}, ReadFog<GL_FOG_COLOR, 4>, WriteFog<GL_FOG_COLOR, 4>},
    {{"fog density", 1}, ReadFog<GL_FOG_DENSITY, 1>, WriteFog<GL_FOG_DENSITY, 1>},
    {{"fog start", 1}, ReadFog<GL_FOG_START, 1>, WriteFog<GL_FOG_START, 1>},
    {{"fog end", 1}, ReadFog<GL_FOG_END, 1>, WriteFog<GL_FOG_END, 1>},
    // Light 0 and the light model.
    {{"light 0 ambient", 4}, ReadLight<GL_AMBIENT, 4>, WriteLight<GL_AMBIENT, 4>},
    {{"light 0 diffuse", 4}, ReadLight<GL_DIFFUSE, 4>, WriteLight<GL_DIFFUSE, 4>},
    {{"light 0 specular", 4}, ReadLight<GL_SPECULAR, 4>, WriteLight<GL_SPECULAR, 4>},
    {{"light 0 position", 4}, ReadLight<GL_POSITION, 4>, WriteLight<GL_POSITION, 4>},
    {{"light 0 spot direction", 3}, ReadLight<GL_SPOT_DIRECTION, 3>, WriteLight<GL_SPOT_DIRECTION, 3>},
    {{"light 0 spot exponent", 1}, ReadLight<GL_SPOT_EXPONENT, 1>, WriteLight<GL_SPOT_EXPONENT, 1>},
    {{"light 0 spot cut-off", 1}, ReadLight<GL_SPOT_CUTOFF, 1>, WriteLight<GL_SPOT_CUTOFF, 1>},
    {{"light 0 constant attenuation", 1}, ReadLight<GL_CONSTANT_ATTENUATION, 1>, WriteLight<GL_CONSTANT_ATTENUATION, 1>},
    {{"light 0 linear attenuation", 1}, ReadLight<GL_LINEAR_ATTENUATION, 1>, WriteLight<GL_LINEAR_ATTENUATION, 1>},
    {{"light 0 quadratic attenuation", 1}, ReadLight<GL_QUADRATIC_ATTENUATION, 1>, WriteLight<GL_QUADRATIC_ATTENUATION, 1>},
    {{"light model ambient", 4}, ReadFloats<GL_LIGHT_MODEL_AMBIENT, 4>,
     [](const double* v) {
         float f[4];
         Copy<4>(v, f);
         glLightModelfv(GL_LIGHT_MODEL_AMBIENT, f);
     }},
    // The material, front and back, and what the colour drives.
    {{"colour material", 2},
     [](double* v) {
         // The face, then the material parameter that follows the current colour, in the order
         // glColorMaterial takes them.
         ReadInteger<GL_COLOR_MATERIAL_FACE>(v);
         ReadInteger<GL_COLOR_MATERIAL_PARAMETER>(v + 1);
     },
     [](const double* v) { glColorMaterial(GLenum(v[0]), GLenum(v[1])); }},
    {{"front ambient", 4}, ReadMaterial<GL_FRONT, GL_AMBIENT, 4>, WriteMaterial<GL_FRONT, GL_AMBIENT, 4>},
    {{"front diffuse", 4}, ReadMaterial<GL_FRONT, GL_DIFFUSE, 4>, WriteMaterial<GL_FRONT, GL_DIFFUSE, 4>},
    {{"front specular", 4}, ReadMaterial<GL_FRONT, GL_SPECULAR, 4>, WriteMaterial<GL_FRONT, GL_SPECULAR, 4>},
    {{"front emission", 4}, ReadMaterial<GL_FRONT, GL_EMISSION, 4>, WriteMaterial<GL_FRONT, GL_EMISSION, 4>},
    {{"front shininess", 1}, ReadMaterial<GL_FRONT, GL_SHININESS, 1>, WriteMaterial<GL_FRONT, GL_SHININESS, 1>},
    {{"back ambient", 4}, ReadMaterial<GL_BACK, GL_AMBIENT, 4>, WriteMaterial<GL_BACK, GL_AMBIENT, 4>},
    {{"back diffuse", 4}, ReadMaterial<GL_BACK, GL_DIFFUSE, 4>, WriteMaterial<GL_BACK, GL_DIFFUSE, 4>},
    {{"back specular", 4}, ReadMaterial<GL_BACK, GL_SPECULAR, 4>, WriteMaterial<GL_BACK, GL_SPECULAR, 4>},
    {{"back emission", 4}, ReadMaterial<GL_BACK, GL_EMISSION, 4>, WriteMaterial<GL_BACK, GL_EMISSION, 4>},
    {{"back shininess", 1}, ReadMaterial<GL_BACK, GL_SHININESS, 1>, WriteMaterial<GL_BACK, GL_SHININESS, 1>},
    // The switches.
    {{"blending", 1}, ReadEnable<GL_BLEND>, WriteEnable<GL_BLEND>},
    {{"depth test", 1}, ReadEnable<GL_DEPTH_TEST>, WriteEnable<GL_DEPTH_TEST>},
    {{"fog", 1}, ReadEnable<GL_FOG>, WriteEnable<GL_FOG>},
    {{"lighting", 1}, ReadEnable<GL_LIGHTING>, WriteEnable<GL_LIGHTING>},
    {{"light 0", 1}, ReadEnable<GL_LIGHT0>, WriteEnable<GL_LIGHT0>},
    {{"colour material on", 1}, ReadEnable<GL_COLOR_MATERIAL>, WriteEnable<GL_COLOR_MATERIAL>},
    {{"face culling", 1}, ReadEnable<GL_CULL_FACE>, WriteEnable<GL_CULL_FACE>},
    {{"normalising", 1}, ReadEnable<GL_NORMALIZE>, WriteEnable<GL_NORMALIZE>},
    {{"alpha test", 1}, ReadEnable<GL_ALPHA_TEST>, WriteEnable<GL_ALPHA_TEST>},
    // Textures.
    {{"texture slots' filters and wraps", 4 * textureSlotCount}, ReadSlots, WriteSlots},
    {{"texture unit 0", unitValues}, ReadUnit<0>, WriteUnit<0>},
    {{"texture unit 1", unitValues}, ReadUnit<1>, WriteUnit<1>},
    {{"active texture unit", 1}, [](double* v) { v[0] = foundUnit; },
     [](const double* v) { SelectUnit(int(v[0])); }},
    {{"matrix mode", 1}, [](double* v) { v[0] = foundMatrixMode; },
     [](const double* v) {
         // Restored last, because the light and unit writes leave the modelview or texture matrix
         // mode current.
         glMatrixMode(GLenum(v[0]));
     }},
};

// Sums every item's count at compile time. The static_assert below fails whenever an item is
// added, removed or resized without also changing stepStartValueCount.
constexpr int ItemValues()
{
    int n = 0;
    for (const Item& item : items) n += item.named.count;
    return n;
}
static_assert(ItemValues() == stepStartValueCount, "stepStartValueCount is the items' numbers in all");

}  // namespace

StepStartState ReadStepStartState()
{
    // Value-initialised, so the clock fields stay zero; this function fills only the values.
    StepStartState state{};
    glGetIntegerv(GL_MATRIX_MODE, &foundMatrixMode);
    foundUnit = 0;
    if (Units().active) {
        glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &foundUnit);
        // GL_ACTIVE_TEXTURE_ARB returns an enum, turned here into the zero-based index SelectUnit
        // takes.
        foundUnit -= GL_TEXTURE0_ARB;
    }
    double* v = state.values;
    // Each item fills its count of numbers and v moves past them, so the items land end to end in
    // list order.
    for (const Item& item : items) {
        item.read(v);
        v += item.named.count;
    }
    // Puts back the unit and matrix mode that the reads changed.
    SelectUnit(foundUnit);
    glMatrixMode(GLenum(foundMatrixMode));
    return state;
}

// Writes every item in list order, the order the comment above the items explains; the clock
// fields are not applied here.
void ApplyStepStartState(const StepStartState& state)
{
    const double* v = state.values;
    for (const Item& item : items) {
        item.write(v);
        v += item.named.count;
    }
}

// Compares exactly, number by number in list order, and reports the first mismatch by item name
// and index, e.g. "depth function[0]: expected 513, found 515" for GL_LESS against GL_LEQUAL. The
// clock is compared only when every number matches; an empty string means equal.
std::string FirstStepStartDifference(const StepStartState& expected, const StepStartState& actual)
{
    int at = 0;
    for (const Item& item : items) {
        for (int i = 0; i < item.named.count; ++i) {
            const double e = expected.values[at + i];
            const double a = actual.values[at + i];
            // NaN never equals itself, so two NaNs count as a match.
            if (e == a || (std::isnan(e) && std::isnan(a))) continue;
            char text[200];
            std::snprintf(text, sizeof text, "%s[%d]: expected %.17g, found %.17g", item.named.name, i, e, a);
            return text;
        }
        // at tracks where the next item's numbers start in values.
        at += item.named.count;
    }
    if (expected.clockTicks != actual.clockTicks || expected.timerDue != actual.timerDue) {
        char text[200];
        // %a shows the timer's due time exactly, in hexadecimal floating point.
        std::snprintf(text, sizeof text, "clock: expected tick %.0f, timer due %a; found %.0f, %a", expected.clockTicks,
                      expected.timerDue, actual.clockTicks, actual.timerDue);
        return text;
    }
    return "";
}

// Returns the item's offset into values and its count. A name not found gives count 0, which tells
// it apart from the first item, also at offset 0.
StepStartItemPlace FindStepStartItem(const std::string& name)
{
    int at = 0;
    for (const Item& item : items) {
        if (name == item.named.name) return {at, item.named.count};
        at += item.named.count;
    }
    return {0, 0};
}

// Writes the states as C++ initialiser text, one braced entry per state. Each item gets a comment
// with its name followed by its numbers, and the entry ends with the two clock fields.
std::string StepStartStatesSource(const StepStartState* states, int count)
{
    std::string out;
    for (const StepStartState* state = states; state != states + count; ++state) {
        out += "{{\n";
        int at = 0;
        for (const Item& item : items) {
            out += "    /* " + std::string(item.named.name) + " */";
            for (int i = 0; i < item.named.count; ++i) {
                // Whole numbers (switches, names, modes) as they are; the rest exactly, in hex.
                const double v = state->values[at + i];
                char number[40];
                // Whole numbers under 1e9 print as plain integers, e.g. 513 for a depth function.
                // Anything else, such as 0.1, prints in %a form, which reads back as the same
                // double.
                if (v == std::floor(v) && std::fabs(v) < 1e9)
                    std::snprintf(number, sizeof number, " %.0f,", v);
                else
                    std::snprintf(number, sizeof number, " %a,", v);
                out += number;
            }
            out += "\n";
            at += item.named.count;
        }
        char clock[80];
        // Closes the values brace and adds clockTicks and timerDue as the entry's last two
        // members.
        std::snprintf(clock, sizeof clock, "}, /* clock tick, timer due */ %.0f, %a},\n", state->clockTicks, state->timerDue);
        out += clock;
    }
    return out;
}
