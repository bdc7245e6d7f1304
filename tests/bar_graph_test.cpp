// Spectrum bar graph tests: the arithmetic of one bar (heights, the boost of quiet bands, alpha
// by truncation, loud bands) and what the drawing sends to OpenGL, read back through GL's
// feedback mode in a headless show's context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ShowRunner.h"
#include "BarGraph.h"

namespace {

// The arithmetic runs in every build, and in bar_graph_fma_test compiled for a CPU that can fuse a
// multiply and an add (x86-64 with FMA; arm64 always can): that one runs only on such a CPU.
class SpectrumBarArithmetic : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef TARNIS_BAR_GRAPH_FMA
        if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this CPU cannot fuse a multiply and an add";
#endif
    }
};

TEST_F(SpectrumBarArithmetic, HeightAndAlphaOfOneBand)
{
    struct Case {
        const char* name;
        float value;
        bool useLevelAlpha;
        float h;
        int alpha;
    };
    const Case cases[] = {
        {"full band", 1.0f, true, 4.0f, 255},
        {"half band", 0.5f, true, 2.0f, 127},
        {"just under the boost limit: five times taller", 0.049f, true, 0.98f, 100},
        {"at the boost limit: as it is", 0.05f, true, 0.2f, 100},
        {"silent band: a flat bar", 0.0f, true, 0.0f, 100},
        {"level 127.9 truncates to 127", 0.5035f, true, 2.014f, 127},
        {"level 254.something truncates to 254", 0.999f, true, 3.996f, 254},
        {"fixed alpha, loud", 1.0f, false, 4.0f, 255},
        {"fixed alpha, silent", 0.0f, false, 0.0f, 255},
        {"just above 1.0 holds full alpha", 1.01f, true, 4.04f, 255},
        {"far above 1.0 holds full alpha", 1.5f, true, 6.0f, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpectrumBar bar = ComputeSpectrumBar(3, c.value, c.useLevelAlpha);
        EXPECT_FLOAT_EQ(bar.h, c.h);
        EXPECT_EQ(bar.alpha, c.alpha);
    }
    // The 127.9 case really is a level between 127.5 and 128, where rounding would give 128.
    float level = ComputeSpectrumBar(0, 0.5035f, true).h * 64.0f - 1.0f;
    EXPECT_GT(level, 127.5f);
    EXPECT_LT(level, 128.0f);
}

TEST_F(SpectrumBarArithmetic, BarsSpanTheRowAndOverlap)
{
    // Each left edge is the float nearest to i * 0.35 - 7 (worked out in double precision, then
    // stored): band 18 is exactly -0.7f, where float steps would give -0.70000029, and band 20
    // exactly 0, where a fused multiply-add (no rounding after the multiply) gives -4.4e-16.
    for (int i = 0; i < spectrumBarCount; ++i)
        EXPECT_EQ(ComputeSpectrumBar(i, 0.5f, true).x, static_cast<float>((35 * i - 700) / 100.0)) << "band " << i;
    EXPECT_EQ(ComputeSpectrumBar(18, 0.5f, true).x, -0.7f);
    EXPECT_FLOAT_EQ(ComputeSpectrumBar(spectrumBarCount - 1, 0.5f, true).x + 0.4f, 6.7f);
    for (int i = 1; i < spectrumBarCount; ++i)
        EXPECT_NEAR(ComputeSpectrumBar(i - 1, 0.5f, true).x + 0.4f - ComputeSpectrumBar(i, 0.5f, true).x, 0.05f, 1e-5f);
}

// One vertex as GL's feedback mode reports it, back in the graph's own units.
struct Corner {
    float x, y, r, g, b, a;
};

// Draws the graph under an orthographic view in feedback mode and reports every polygon
// ("p" and its corners) and the current colour after the call ("c").
void DrawInFeedback(const float* spectrum, bool useLevelAlpha, bool mirrored)
{
    const float scale = 100.0f;  // pixels per unit: -8..8 on a 1600-pixel viewport
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glViewport(0, 0, 1600, 1600);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-8, 8, -8, 8, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    std::vector<GLfloat> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    DrawSpectrumBars(spectrum, useLevelAlpha, mirrored);
    GLint used = glRenderMode(GL_RENDER);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();

    for (GLint i = 0; i < used;) {
        GLfloat token = buffer[i++];
        if (token != GL_POLYGON_TOKEN) {
            Report("unexpected token " + std::to_string(token));
            return;
        }
        int count = static_cast<int>(buffer[i++]);
        std::ostringstream line;
        line << "p " << count;
        for (int v = 0; v < count; ++v, i += 7)
            line << " " << buffer[i] / scale - 8.0f << " " << buffer[i + 1] / scale - 8.0f << " " << buffer[i + 3]
                 << " " << buffer[i + 4] << " " << buffer[i + 5] << " " << buffer[i + 6];
        Report(line.str());
    }
    std::ostringstream line;
    line << "c " << colour[0] << " " << colour[1] << " " << colour[2] << " " << colour[3];
    Report(line.str());
}

// A wanted corner: where, and red (the tip) or green (the base line).
struct Want {
    float x, y;
    bool red;
};

bool Matches(const Corner& got, const Want& want, float alpha)
{
    return std::fabs(got.x - want.x) < 1e-3f && std::fabs(got.y - want.y) < 1e-3f && got.r == (want.red ? 1.0f : 0.0f) &&
           got.g == (want.red ? 0.0f : 1.0f) && got.b == 0.0f && std::fabs(got.a - alpha) < 1e-6f;
}

int Find(const Corner& got, const std::vector<Want>& quad, float alpha)
{
    for (int v = 0; v < 4; ++v)
        if (Matches(got, quad[v], alpha)) return v;
    return -1;
}

// GL may hand a quad back whole, or as two triangles split along one of its diagonals; either
// way its corners must be the wanted ones, in the wanted turn around the quad.
std::string CheckQuad(const std::vector<std::vector<Corner>>& polygons, const std::vector<Want>& quad, float alpha)
{
    if (polygons.size() == 1 && polygons[0].size() == 4) {
        int first = Find(polygons[0][0], quad, alpha);
        for (int v = 0; v < 4; ++v)
            if (first < 0 || Find(polygons[0][v], quad, alpha) != (first + v) % 4) return "corners out of turn";
        return "";
    }
    if (polygons.size() != 2 || polygons[0].size() != 3 || polygons[1].size() != 3) return "not a quad";
    int uses[4] = {0, 0, 0, 0};
    for (const auto& triangle : polygons)
        for (const Corner& c : triangle) {
            int v = Find(c, quad, alpha);
            if (v < 0) return "a corner that is not wanted";
            ++uses[v];
        }
    // The two corners both triangles share are opposite each other.
    bool diagonal02 = uses[0] == 2 && uses[2] == 2 && uses[1] == 1 && uses[3] == 1;
    bool diagonal13 = uses[1] == 2 && uses[3] == 2 && uses[0] == 1 && uses[2] == 1;
    return diagonal02 || diagonal13 ? "" : "corners out of turn";
}

struct Drawn {
    std::vector<std::vector<Corner>> polygons;
    std::vector<float> colourAfter;
    std::string problems;
};

Drawn Parse(const std::string& report)
{
    Drawn d;
    std::istringstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string tag;
        l >> tag;
        if (tag == "p") {
            int count;
            l >> count;
            std::vector<Corner> polygon(count);
            for (Corner& c : polygon) l >> c.x >> c.y >> c.r >> c.g >> c.b >> c.a;
            d.polygons.push_back(polygon);
        } else if (tag == "c") {
            d.colourAfter.resize(4);
            for (float& f : d.colourAfter) l >> f;
        } else {
            d.problems += line + "\n";
        }
    }
    return d;
}

// The drawing of two spectra, each with and without level alpha and mirroring: every quad with
// its corners in order, green at the base and red at the tip, its band's alpha, and white after.
TEST(SpectrumBarDrawing, QuadsCornersColoursAndTheColourAfter)
{
    struct Case {
        const char* name;
        bool ramp;  // bands rising from 0.1 to 1.0; else all zero
        bool useLevelAlpha;
        bool mirrored;
    };
    const Case cases[] = {
        {"rising, level alpha, mirrored", true, true, true},
        {"rising, fixed alpha, upper only", true, false, false},
        {"all zero, level alpha, mirrored", false, true, true},
    };
    ShowRun run;
    run.stopAfterFrame = 1;
    run.onFrame = [&](long frame) {
        for (const Case& c : cases) {
            float spectrum[spectrumBarCount + 1];
            for (int i = 0; i <= spectrumBarCount; ++i) spectrum[i] = c.ramp ? 0.1f + 0.9f * i / (spectrumBarCount - 1) : 0.0f;
            spectrum[spectrumBarCount] = 1.0e9f;  // past the graph: never read
            Report(std::string("case ") + c.name);
            DrawInFeedback(spectrum, c.useLevelAlpha, c.mirrored);
        }
    };
    ShowResult result = RunShow(run);
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    // Split the report by case.
    std::vector<std::string> parts;
    std::istringstream in(result.report);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("case ", 0) == 0) parts.emplace_back();
        else if (!parts.empty()) parts.back() += line + "\n";
    }
    ASSERT_EQ(parts.size(), std::size(cases));

    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        Drawn d = Parse(parts[k]);
        ASSERT_EQ(d.problems, "");
        const size_t quadCount = size_t(c.mirrored ? 2 : 1) * spectrumBarCount;
        ASSERT_FALSE(d.polygons.empty());
        const size_t perQuad = d.polygons[0].size() == 4 ? 1 : 2;
        ASSERT_EQ(d.polygons.size(), quadCount * perQuad);
        size_t p = 0;
        for (int i = 0; i < spectrumBarCount; ++i) {
            float value = c.ramp ? 0.1f + 0.9f * i / (spectrumBarCount - 1) : 0.0f;
            SpectrumBar bar = ComputeSpectrumBar(i, value, c.useLevelAlpha);
            float right = bar.x + 0.4f;
            // Corners in drawing order.
            std::vector<std::vector<Want>> quads = {{{bar.x, bar.h, true}, {bar.x, 0, false}, {right, 0, false}, {right, bar.h, true}}};
            if (c.mirrored)
                quads.push_back({{bar.x, 0, false}, {bar.x, -bar.h, true}, {right, -bar.h, true}, {right, 0, false}});
            for (size_t q = 0; q < quads.size(); ++q) {
                std::vector<std::vector<Corner>> parts(d.polygons.begin() + p, d.polygons.begin() + p + perQuad);
                p += perQuad;
                EXPECT_EQ(CheckQuad(parts, quads[q], bar.alpha / 255.0f), "") << "band " << i << (q ? " mirrored" : " upper");
            }
        }
        EXPECT_EQ(d.colourAfter, std::vector<float>({1.0f, 1.0f, 1.0f, 1.0f}));
    }
}

}  // namespace
