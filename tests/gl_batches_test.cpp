// Runs of glBegin/glEnd batches in a headless context, as any GL must draw them: each batch's
// own vertices, colours, material and texture, however many batches came before, whichever
// context drew them and whichever texture was last given texels. Over the fixed-function
// layer these catch what it keeps from one batch to the next (the uniforms the program last got,
// the textures last bound, the place in its vertex buffer) going stale.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "Backend.h"
#include "DrawingGL.h"
#include "OffscreenSurface.h"
#include "WindowSystem.h"

using namespace platform;

namespace {

constexpr int side = 64;

using Rgb = std::array<int, 3>;

// A current context on a small headless surface, drawn in pixels: one unit a pixel.
class BatchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessOptions options;
        options.width = side;
        options.height = side;
        ASSERT_TRUE(OpenOffscreenSurface(options, surface));
        PixelView();
    }
    void TearDown() override
    {
        CloseOffscreenSurface(surface);
    }

    static void PixelView()
    {
        glViewport(0, 0, side, side);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, side, 0, side, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static void WholeQuad()
    {
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(0, 0, 0);
        glTexCoord2f(1, 0);
        glVertex3f(side, 0, 0);
        glTexCoord2f(1, 1);
        glVertex3f(side, side, 0);
        glTexCoord2f(0, 1);
        glVertex3f(0, side, 0);
        glEnd();
    }

    static std::vector<Rgb> Picture()
    {
        std::vector<GLubyte> rgba(size_t(side) * side * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<Rgb> out;
        for (size_t i = 0; i < rgba.size(); i += 4) out.push_back({rgba[i], rgba[i + 1], rgba[i + 2]});
        return out;
    }
    static Rgb Middle() { return Picture()[size_t(side / 2) * side + side / 2]; }

    // A function of the GLES underneath the layer, by name (the backend's, not the layer's).
    template <typename F>
    F Underneath(const char* name)
    {
        auto f = reinterpret_cast<F>(surface.backend->GetGLProcAddress(name));
        if (!f) ADD_FAILURE() << "the driver has no " << name;
        return f;
    }

    OffscreenSurface surface;
};

// A pixel's colour, by where it is, for the point drawn on it.
Rgb PointColor(int x, int y, int pass)
{
    return {x * 4, y * 4, pass == 1 ? 200 : 40};
}

// One point on every pixel, each in a batch of its own (pass 0 and 2), or all in one (pass 1).
void DrawPoints(int pass)
{
    if (pass == 1) glBegin(GL_POINTS);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (pass != 1) glBegin(GL_POINTS);
            const Rgb c = PointColor(x, y, pass);
            glColor3ub(GLubyte(c[0]), GLubyte(c[1]), GLubyte(c[2]));
            glVertex3f(x + 0.5f, y + 0.5f, 0);
            if (pass != 1) glEnd();
        }
    }
    if (pass == 1) glEnd();
}

// Lit by nothing but the material's own emission: the picture is that colour.
void Emitting(const float* color)
{
    const float none[4] = {0, 0, 0, 1};
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
}

// A one-texel texture of this colour on the bound name.
void OneTexel(const Rgb& c)
{
    const GLubyte texel[3] = {GLubyte(c[0]), GLubyte(c[1]), GLubyte(c[2])};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
}

}  // namespace

// Thousands of batches one after another, one large one among them: every point where it was
// put, in its own colour (the layer's vertex buffer fills up, grows and starts over meanwhile).
TEST_F(BatchesTest, EveryBatchDrawsItsOwnVerticesHoweverManyCameBefore)
{
    for (int pass = 0; pass < 3; ++pass) {
        DrawPoints(pass);
        const std::vector<Rgb> picture = Picture();
        int wrong = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (picture[size_t(y) * side + x] != PointColor(x, y, pass) && wrong++ < 5)
                    ADD_FAILURE() << "pass " << pass << ": pixel " << x << "," << y << " is "
                                  << picture[size_t(y) * side + x][0] << " " << picture[size_t(y) * side + x][1]
                                  << " " << picture[size_t(y) * side + x][2];
        EXPECT_EQ(wrong, 0) << "pass " << pass;
    }
}

// Two contexts given the same state draw the same, whether the second is another context next to
// the first or the first deleted and made anew: neither takes the other's program for its own.
TEST_F(BatchesTest, EachContextDrawsWithItsOwnState)
{
    const float red[4] = {1, 0, 0, 1};
    for (bool anew : {false, true}) {
        SCOPED_TRACE(anew ? "the first context deleted and made anew" : "a second context");
        ASSERT_TRUE(RenewOffscreenContext(surface));
        PixelView();
        glColor3f(0, 0, 1);
        Emitting(red);
        WholeQuad();
        EXPECT_EQ(Middle(), (Rgb{255, 0, 0}));

        platform::HGLRC second = surface.rc;
        if (anew) {
            ASSERT_TRUE(RenewOffscreenContext(surface));
        } else {
            second = CreateGLContext(surface.dc);
            ASSERT_NE(second, nullptr);
            ASSERT_TRUE(MakeGLContextCurrent(surface.dc, second));
        }
        PixelView();
        glColor3f(0, 0, 1);
        WholeQuad();
        EXPECT_EQ(Middle(), (Rgb{0, 0, 255})) << "unlit, in the vertices' colour";
        Emitting(red);
        WholeQuad();
        EXPECT_EQ(Middle(), (Rgb{255, 0, 0}));
        if (!anew) {
            ASSERT_TRUE(MakeGLContextCurrent(surface.dc, surface.rc));
            DeleteGLContext(second);
            const float green[4] = {0, 1, 0, 1};
            glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, green);
            WholeQuad();
            EXPECT_EQ(Middle(), (Rgb{0, 255, 0})) << "the first context again";
        }
    }
}

// Texels given to a texture between draws land on that texture, whichever unit drew last: the
// first unit's texture given new texels after the second unit drew with its own.
TEST_F(BatchesTest, TexelsGivenBetweenDrawsLandOnTheirOwnTexture)
{
    auto activeTexture = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(GetGLProcAddress("glActiveTextureARB"));
    ASSERT_NE(activeTexture, nullptr);
    GLuint first = 0, second = 0;
    glGenTextures(1, &first);
    glBindTexture(GL_TEXTURE_2D, first);
    OneTexel({255, 0, 0});
    activeTexture(GL_TEXTURE1);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glGenTextures(1, &second);
    glBindTexture(GL_TEXTURE_2D, second);
    OneTexel({0, 0, 255});
    WholeQuad();
    EXPECT_EQ(Middle(), (Rgb{0, 0, 255}));

    activeTexture(GL_TEXTURE0);
    OneTexel({0, 255, 0});
    WholeQuad();
    EXPECT_EQ(Middle(), (Rgb{0, 0, 255})) << "the second unit's texture kept its texel";
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    activeTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    WholeQuad();
    EXPECT_EQ(Middle(), (Rgb{0, 255, 0})) << "the first unit's texture has its new texel";
    // The second unit's texture given a new texel, not drawn: the first unit draws its own still.
    glBindTexture(GL_TEXTURE_2D, second);
    OneTexel({255, 255, 255});
    WholeQuad();
    EXPECT_EQ(Middle(), (Rgb{0, 255, 0}));
}

// A browser takes a context's objects away and gives it back empty: nothing is drawn while it is
// lost, and after it is restored the same drawing gives the same pixels, textures included (one
// of them given its texels while the context was lost), with the state GLES keeps (scissor) kept.
TEST_F(BatchesTest, DrawingGoesOnAfterTheContextIsLostAndRestored)
{
    if (!DrawsOnGLES()) GTEST_SKIP() << "the system's GL never loses a context";
    // Two textures of four texels each, side by side, in a scissor box.
    auto twoByTwo = [](GLuint name, GLubyte shade) {
        const GLubyte texels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, shade, shade, shade};
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    };
    GLuint textures[2];
    glGenTextures(2, textures);
    twoByTwo(textures[0], 255);
    twoByTwo(textures[1], 90);
    glScissor(4, 0, side - 8, side);
    glEnable(GL_SCISSOR_TEST);
    auto draw = [&](GLuint left, GLuint right) {
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 1, 0.5f);
        for (int half = 0; half < 2; ++half) {
            glBindTexture(GL_TEXTURE_2D, half ? right : left);
            const float x0 = half * side / 2.0f, x1 = x0 + side / 2.0f;
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0), glVertex3f(x0, 0, 0);
            glTexCoord2f(1, 0), glVertex3f(x1, 0, 0);
            glTexCoord2f(1, 1), glVertex3f(x1, side, 0);
            glTexCoord2f(0, 1), glVertex3f(x0, side, 0);
            glEnd();
        }
        glDisable(GL_TEXTURE_2D);
    };
    draw(textures[0], textures[1]);
    const std::vector<Rgb> before = Picture();
    ASSERT_EQ(before[0], (Rgb{0, 0, 0})) << "outside the scissor box";
    ASSERT_EQ(before[size_t(side / 8) * side + side / 8], (Rgb{255, 0, 0}));

    void* context = surface.rc->context;
    GLContextLost(context);
    // Lost: what is drawn now lands nowhere, and a texture can still be made and given texels.
    glColor3f(1, 1, 1);
    WholeQuad();
    GLuint late = 0;
    glGenTextures(1, &late);
    EXPECT_NE(late, 0u);
    twoByTwo(late, 30);
    auto readPixels = Underneath<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    std::vector<GLubyte> rgba(size_t(side) * side * 4);
    readPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const size_t middle = size_t(side / 2) * side + side / 2;
    EXPECT_EQ((Rgb{rgba[4 * middle], rgba[4 * middle + 1], rgba[4 * middle + 2]}), before[middle])
        << "drawn on a lost context";
    // The browser takes every object away.
    Underneath<PFNGLUSEPROGRAMPROC>("glUseProgram")(0);
    Underneath<PFNGLBINDVERTEXARRAYPROC>("glBindVertexArray")(0);
    auto deleteProgram = Underneath<PFNGLDELETEPROGRAMPROC>("glDeleteProgram");
    auto deleteShader = Underneath<PFNGLDELETESHADERPROC>("glDeleteShader");
    auto isProgram = Underneath<PFNGLISPROGRAMPROC>("glIsProgram");
    for (GLuint name = 1; name < 64; ++name) {
        if (isProgram(name)) deleteProgram(name);
        else deleteShader(name);
        Underneath<PFNGLDELETEVERTEXARRAYSPROC>("glDeleteVertexArrays")(1, &name);
        Underneath<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers")(1, &name);
        Underneath<void(APIENTRY*)(GLsizei, const GLuint*)>("glDeleteTextures")(1, &name);
    }
    auto getError = Underneath<GLenum(APIENTRY*)()>("glGetError");
    while (getError() != GL_NO_ERROR) {
    }

    GLContextRestored(context);
    draw(textures[0], textures[1]);
    const std::vector<Rgb> after = Picture();
    int wrong = 0;
    for (size_t i = 0; i < after.size(); ++i) wrong += after[i] != before[i];
    EXPECT_EQ(wrong, 0) << "pixels differ after the context was restored; one of them is " << after[side + 8][0]
                        << " " << after[side + 8][1] << " " << after[side + 8][2];
    draw(late, late);
    EXPECT_EQ(Picture()[size_t(3 * side / 4) * side + 3 * side / 4], (Rgb{30, 30, 15}))
        << "the texture given texels while the context was lost";
}

namespace {

// A state change between two overlapping batches: `before` runs ahead of the first, `change`
// between the two.
struct Change {
    const char* name;
    void (*before)();
    void (*change)();
};

void NoSetUp() {}

void Lit()
{
    const float emission[4] = {0.3f, 0.5f, 0.1f, 1}, none[4] = {0, 0, 0, 1};
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
}

// A 2x2 texture of four colours, nearest, on the bound name, its texels shaded by `shade`.
void FourTexels(GLubyte shade)
{
    const GLubyte texels[12] = {255, shade, 0, 0, 255, shade, shade, 0, 255, 200, 200, shade};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
}

void Textured()
{
    glBindTexture(GL_TEXTURE_2D, 1);
    FourTexels(0);
    glBindTexture(GL_TEXTURE_2D, 2);
    FourTexels(120);
    glBindTexture(GL_TEXTURE_2D, 1);
    glEnable(GL_TEXTURE_2D);
}

const Change changes[] = {
    {"the current colour", NoSetUp, [] { glColor3f(0.1f, 0.6f, 0.3f); }},
    {"the modelview matrix", NoSetUp, [] { glTranslatef(3, 2, 0); }},
    {"the projection matrix", NoSetUp,
     [] {
         glMatrixMode(GL_PROJECTION);
         glScalef(0.8f, 1.1f, 1);
         glMatrixMode(GL_MODELVIEW);
     }},
    {"blending", NoSetUp,
     [] {
         glEnable(GL_BLEND);
         glBlendFunc(GL_ONE, GL_ONE);
     }},
    {"the blend function", [] { glEnable(GL_BLEND); }, [] { glBlendFunc(GL_SRC_ALPHA, GL_ONE); }},
    {"the depth test", [] { glEnable(GL_DEPTH_TEST); }, [] { glDepthFunc(GL_GREATER); }},
    {"the depth mask",
     [] {
         // The first batch's depth keeps the second from the overlap.
         glEnable(GL_DEPTH_TEST);
         glClearDepth(0);
         glClear(GL_DEPTH_BUFFER_BIT);
         glDepthFunc(GL_GREATER);
     },
     [] { glDepthMask(GL_FALSE); }},
    {"the scissor box",
     [] {
         glEnable(GL_SCISSOR_TEST);
         glScissor(0, 0, side, side);
     },
     [] { glScissor(10, 12, 30, 20); }},
    {"the viewport", NoSetUp, [] { glViewport(0, 0, side / 2, side / 3); }},
    {"culling", [] { glCullFace(GL_FRONT); }, [] { glEnable(GL_CULL_FACE); }},
    {"the colour mask", NoSetUp, [] { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE); }},
    {"a clear", NoSetUp, [] { glClear(GL_COLOR_BUFFER_BIT); }},
    {"the shade model", NoSetUp, [] { glShadeModel(GL_FLAT); }},
    {"lighting", NoSetUp, Lit},
    {"the material", Lit,
     [] {
         const float emission[4] = {0.9f, 0.1f, 0.6f, 1};
         glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
     }},
    {"the colour, tracked by the material",
     [] {
         Lit();
         glEnable(GL_COLOR_MATERIAL);
         glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
     },
     [] { glColor3f(0.1f, 0.6f, 0.3f); }},
    {"fog", NoSetUp,
     [] {
         const float color[4] = {0.9f, 0.9f, 0.2f, 1};
         glEnable(GL_FOG);
         glFogi(GL_FOG_MODE, GL_LINEAR);
         glFogf(GL_FOG_START, -1);  // the first batch, at depth 0, half fogged
         glFogf(GL_FOG_END, 1);
         glFogfv(GL_FOG_COLOR, color);
     }},
    {"the texture bound", Textured, [] { glBindTexture(GL_TEXTURE_2D, 2); }},
    {"the texture environment", Textured, [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); }},
    {"the texture matrix", Textured,
     [] {
         glMatrixMode(GL_TEXTURE);
         glTranslatef(0.5f, 0, 0);
         glMatrixMode(GL_MODELVIEW);
     }},
    {"texels given to the texture drawn", Textured, [] { FourTexels(250); }},
    {"the texture deleted", Textured,
     [] {
         const GLuint name = 1;
         glDeleteTextures(1, &name);
     }},
    {"texturing",
     [] {
         Textured();
         glDisable(GL_TEXTURE_2D);
     },
     [] { glEnable(GL_TEXTURE_2D); }},
};

// Two quads overlapping in the middle, each with its own colours at its corners; the first at
// depth 0, the second nearer.
void FirstBatch()
{
    glBegin(GL_QUADS);
    glColor3f(0.8f, 0.2f, 0.1f), glTexCoord2f(0, 0), glVertex3f(2, 3, 0);
    glColor3f(0.7f, 0.4f, 0.1f), glTexCoord2f(1, 0), glVertex3f(42, 3, 0);
    glColor3f(0.9f, 0.2f, 0.5f), glTexCoord2f(1, 1), glVertex3f(42, 60, 0);
    glColor3f(0.6f, 0.1f, 0.3f), glTexCoord2f(0, 1), glVertex3f(2, 60, 0);
    glEnd();
}
void SecondBatch()
{
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0), glVertex3f(22, 8, 0.5f);
    glColor3f(0.2f, 0.9f, 0.4f), glTexCoord2f(1, 0), glVertex3f(62, 8, 0.5f);
    glTexCoord2f(0, 1), glVertex3f(22, 56, 0.5f);
    glColor3f(0.3f, 0.3f, 0.9f), glTexCoord2f(1, 1), glVertex3f(62, 56, 0.5f);
    glEnd();
}

}  // namespace

// Whatever changes between two batches, they draw as when each is drawn on its own (the layer
// may draw them in one call only when the change does not touch what the first one gives).
TEST_F(BatchesTest, TwoBatchesDrawTheSameWhetherTheFirstIsDrawnAtOnceOrHeldBack)
{
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        std::vector<Rgb> pictures[2];
        for (bool apart : {true, false}) {
            ASSERT_TRUE(RenewOffscreenContext(surface));
            PixelView();
            glClearColor(0.2f, 0.3f, 0.4f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            change.before();
            FirstBatch();
            if (apart) {
                // A read-back: the first batch is drawn now.
                GLubyte pixel[4];
                glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            }
            change.change();
            SecondBatch();
            pictures[apart] = Picture();
        }
        int wrong = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i) wrong += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(wrong, 0) << "pixels differ when the first batch is held back";
    }
}

// A uniform that changed while a batch of other switches drew (a program of its own over the
// layer) reaches the first kind of batch when it draws again: here the modelview, for a smooth
// quad, a flat one moved right, and a smooth one moved there too, over the flat one.
TEST_F(BatchesTest, AChangeMadeWhileOtherSwitchesDrewReachesTheNextBatch)
{
    auto halfQuad = [](float r, float g, float b) {
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex3f(0, 0, 0);
        glVertex3f(side / 2, 0, 0);
        glVertex3f(side / 2, side, 0);
        glVertex3f(0, side, 0);
        glEnd();
    };
    halfQuad(1, 0, 0);
    glTranslatef(side / 2, 0, 0);
    glShadeModel(GL_FLAT);
    halfQuad(0, 1, 0);
    glShadeModel(GL_SMOOTH);
    halfQuad(0, 0, 1);
    const std::vector<Rgb> picture = Picture();
    EXPECT_EQ(picture[size_t(side / 2) * side + side / 4], (Rgb{255, 0, 0})) << "left";
    EXPECT_EQ(picture[size_t(side / 2) * side + 3 * side / 4], (Rgb{0, 0, 255})) << "right";
}

// Batches that differ in their vertices only (colours, positions) are drawn together: thousands
// of one-point batches in a few calls.
TEST_F(BatchesTest, BatchesThatDifferInTheirVerticesOnlyAreDrawnTogether)
{
    if (!DrawsOnGLES()) GTEST_SKIP() << "the system's GL draws every batch itself";
    const GLLayerCounts start = GLLayerTotals();
    DrawPoints(0);
    Picture();
    const long long draws = GLLayerTotals().draws - start.draws;
    EXPECT_GE(draws, 1);
    EXPECT_LE(draws, 4) << "draw calls for " << side * side << " one-point batches";
}

// The window system's swap shows the frame with its last batch: the layer draws what it held back
// before the swap, with nothing read back through it.
TEST_F(BatchesTest, TheSwapShowsTheFrameWithItsLastBatch)
{
    glColor3f(0, 1, 0);
    WholeQuad();
    ASSERT_TRUE(SwapBuffers(surface.dc));
    // Read from the driver itself: a read through the layer would draw what it holds first.
    auto readPixels =
        Underneath<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    GLubyte rgba[4] = {0, 0, 0, 0};
    readPixels(side / 2, side / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ((Rgb{rgba[0], rgba[1], rgba[2]}), (Rgb{0, 255, 0}));
}

// Wide points as GL rasterises them, whatever draws them (the layer hands GLES single-vertex
// points): the square of their size around their centre, in their colour, under the depth test;
// a point whose centre lies outside the view is clipped whole, even where its square reaches in.
TEST_F(BatchesTest, PointsCoverTheSquareOfTheirSizeAndAreClippedByTheirCentre)
{
    struct Case {
        float size, x, y, z;
        int left, bottom, width, height;  // the pixels covered; width 0: none
    };
    const Case cases[] = {
        {1, 10.5f, 10.5f, 0, 10, 10, 1, 1},
        {2, 20.3f, 20.3f, 0, 19, 19, 2, 2},
        {3, 30.7f, 30.2f, 0, 29, 29, 3, 3},
        {6, 40.4f, 12.6f, 0, 37, 10, 6, 6},
        {5, 62.8f, 50.4f, 0, 60, 48, 4, 5},     // cut by the window's edge
        {5, 65.2f, 50.4f, 0, 0, 0, 0, 0},       // centre right of the view
        {5, 30.4f, -0.6f, 0, 0, 0, 0, 0},       // centre below it
        {5, 30.4f, 30.4f, -0.5f, 0, 0, 0, 0},   // behind the quad in front (depth test)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.x << ", " << c.y << ", " << c.z);
        PixelView();
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glColor3ub(0, 0, 0);
        glBegin(GL_QUADS);  // a black quad over the whole window, behind z 0 (glOrtho looks down -z)
        glVertex3f(0, 0, -0.25f);
        glVertex3f(side, 0, -0.25f);
        glVertex3f(side, side, -0.25f);
        glVertex3f(0, side, -0.25f);
        glEnd();
        glPointSize(c.size);
        glColor3ub(250, 130, 10);
        glBegin(GL_POINTS);
        glVertex3f(c.x, c.y, c.z);
        glEnd();
        glPointSize(1);
        glDisable(GL_DEPTH_TEST);
        const std::vector<Rgb> picture = Picture();
        int lit = 0, left = side, bottom = side, right = -1, top = -1;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const Rgb& p = picture[size_t(y) * side + x];
                if (p == Rgb{0, 0, 0}) continue;
                EXPECT_EQ(p, (Rgb{250, 130, 10})) << "at " << x << ", " << y;
                ++lit;
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, y), top = std::max(top, y);
            }
        }
        EXPECT_EQ(lit, c.width * c.height);
        if (c.width && lit) {
            EXPECT_EQ(left, c.left);
            EXPECT_EQ(bottom, c.bottom);
            EXPECT_EQ(right - left + 1, c.width);
            EXPECT_EQ(top - bottom + 1, c.height);
        }
    }
}

// A mesh sent face by face, each corner once for every triangle around it, draws as its
// triangles drawn one batch each; over the layer, its shared corners are sent once. Corners in
// the same place with other colours (the right half) stay apart.
TEST_F(BatchesTest, AMeshSentFaceByFaceDrawsAsItsTrianglesOneByOne)
{
    constexpr int cells = 8, cell = side / cells;
    auto corner = [](int i, int j, int triangle) {
        glColor3ub(GLubyte(i * 30), GLubyte(j * 30), GLubyte(i > cells / 2 ? triangle * 255 : 128));
        glVertex3f(float(i * cell), float(j * cell), 0);
    };
    auto mesh = [&](bool oneBatch) {
        PixelView();
        const GLLayerCounts start = GLLayerTotals();
        if (oneBatch) glBegin(GL_TRIANGLES);
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                for (int t = 0; t < 2; ++t) {
                    if (!oneBatch) glBegin(GL_TRIANGLES);
                    corner(i, j, t);
                    corner(i + 1, j + t, t);
                    corner(i + 1 - t, j + 1, t);
                    if (!oneBatch) glEnd();
                }
            }
        }
        if (oneBatch) glEnd();
        std::vector<Rgb> picture = Picture();
        return std::make_pair(picture, GLLayerTotals().bytes - start.bytes);
    };
    glShadeModel(GL_SMOOTH);
    const auto [apart, apartBytes] = mesh(false);
    const auto [together, togetherBytes] = mesh(true);
    EXPECT_NE(apart[size_t(side / 2) * side + side / 4], (Rgb{0, 0, 0}));
    EXPECT_TRUE(apart == together) << "the mesh in one batch draws other pixels";
    if (DrawsOnGLES()) EXPECT_LT(togetherBytes, apartBytes * 3 / 4);
}
