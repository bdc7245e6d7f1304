// Tests of the nine model tables (counts, indices, boxes, normals, winding, pieces) and of the
// face walk, both through a recorder and through OpenGL itself (feedback mode on the headless
// surface).
#include "Backend.h"
#include "Forms.h"
#include "ModelWalk.h"
#include "Models.h"
#include "OffscreenSurface.h"
#include "WindowSystem.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Holds what each model table is expected to contain, and every test below walks the whole
// inventory, so adding a model means adding its row here. half is the largest distance from the
// origin along x, y and z, and pieces is the count that the PieceCounts test below computes.
struct Inventory {
    const char* name;
    const Model* model;
    int faces;
    int recordWidth;
    int positions;
    bool texCoords;
    float half[3];
    int pieces;
    bool lettering;  // made from a font: face and position counts within 10 %
};

// Scene11Model is the one row with more positions than faces (1152 against 960), so its position
// count cannot be derived from its face count.
const Inventory inventory[] = {
    {"LoadingModel", &LoadingModel, 4244, 9, 2136, false, {16.0f, 7.0222f, 1.5342f}, 11, true},
    {"Scene01Model", &Scene01Model, 5150, 9, 2575, true, {0.49994f, 0.008674f, 0.5f}, 2, false},  // ring + centre point
    {"Scene03ModelA", &Scene03ModelA, 1500, 9, 752, false, {15.94f, 15.862f, 16.0f}, 1, false},
    {"Scene03ModelB", &Scene03ModelB, 992, 6, 496, false, {4.0f, 3.9565f, 0.8832f}, 10, false},
    {"Scene08Model", &Scene08Model, 1156, 6, 578, false, {4.5f, 3.3465f, 3.3566f}, 2, false},
    {"Scene09Model", &Scene09Model, 1152, 9, 576, false, {8.0f, 7.7874f, 4.0091f}, 1, false},
    {"Scene11Model", &Scene11Model, 960, 9, 1152, false, {8.0f, 7.6199f, 3.2494f}, 1 + 168, false},
    {"Scene13ModelA", &Scene13ModelA, 384, 6, 194, false, {4.5f, 3.8102f, 2.3016f}, 1, false},
    {"Scene13ModelB", &Scene13ModelB, 9666, 9, 4912, false, {8.0f, 0.22866f, 0.035456f}, 60, true},
};

// Faces are stored flat, recordWidth int16 entries each, so face 2 of a width-9 model starts at
// entry 18. Entries 0 to 2 index positions, 3 to 5 normals and 6 to 8 texture coordinates.
const int16_t* Record(const Model& m, int face) { return m.faces + face * m.recordWidth; }
// Positions are packed as x, y, z, so position 4 starts at float 12.
const float* Position(const Model& m, int index) { return m.positions + 3 * index; }

// Doubles make the cross and dot products below exact enough that a zero area means the corners
// truly coincide or line up.
struct V {
    double x, y, z;
};
V At(const float* p) { return {p[0], p[1], p[2]}; }
V Sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// For lettering the tolerance is integer tenths, so LoadingModel's 4244 faces allow any count from
// 3820 to 4668.
TEST(Models, CountsAndRecordWidths)
{
    for (const Inventory& inv : inventory) {
        SCOPED_TRACE(inv.name);
        const Model& m = *inv.model;
        EXPECT_EQ(m.recordWidth, inv.recordWidth);
        if (inv.lettering) {
            EXPECT_NEAR(m.faceCount, inv.faces, inv.faces / 10);
            EXPECT_NEAR(m.positionCount, inv.positions, inv.positions / 10);
        } else {
            EXPECT_EQ(m.faceCount, inv.faces);
            EXPECT_EQ(m.positionCount, inv.positions);
        }
        // The pointer and the count must agree: a model either has a texture table with entries or
        // has neither.
        EXPECT_EQ(m.texCoords != nullptr, inv.texCoords);
        EXPECT_EQ(m.texCoordCount > 0, inv.texCoords);
        EXPECT_GT(m.normalCount, 0);
    }
}

TEST(Models, EveryIndexInRangeAndEveryEntryUsed)
{
    for (const Inventory& inv : inventory) {
        SCOPED_TRACE(inv.name);
        const Model& m = *inv.model;
        // Width-9 records without a texture table, such as LoadingModel's, have their entries 6 to
        // 8 skipped here, as WalkModel skips them.
        const int columns = m.texCoords ? 9 : 6;  // entries 6 to 8 are indices only with a table
        const int sizes[3] = {m.positionCount, m.normalCount, m.texCoordCount};
        std::vector<std::vector<bool>> used = {std::vector<bool>(m.positionCount), std::vector<bool>(m.normalCount),
                                               std::vector<bool>(m.texCoordCount)};
        int bad = 0;
        for (int f = 0; f < m.faceCount; ++f) {
            for (int e = 0; e < columns; ++e) {
                // Three entries per table, so entry 7 gives table 2, the texture coordinates.
                const int table = e / 3, index = Record(m, f)[e];
                // The continue keeps a bad index from being used to write into used, which would
                // run past the vector's end.
                if (index < 0 || index >= sizes[table]) {
                    ++bad;
                    continue;
                }
                used[table][index] = true;
            }
        }
        EXPECT_EQ(bad, 0) << "indices outside their table";
        // Only the tables that columns reaches are checked, so an empty texture table counts as
        // fully used.
        for (int table = 0; table < columns / 3; ++table) {
            EXPECT_EQ(std::count(used[table].begin(), used[table].end(), false), 0) << "unused entries in table " << table;
        }
    }
}

// The box must be symmetric about the origin on each axis, with a relative tolerance: for a half
// extent of 16 the limit is 0.00016.
TEST(Models, BoxCentredOnOriginWithTabledHalfExtents)
{
    for (const Inventory& inv : inventory) {
        SCOPED_TRACE(inv.name);
        const Model& m = *inv.model;
        for (int axis = 0; axis < 3; ++axis) {
            // Start outside any real coordinate so the first position sets both ends.
            float lo = 1e30f, hi = -1e30f;
            for (int i = 0; i < m.positionCount; ++i) {
                lo = std::min(lo, Position(m, i)[axis]);
                hi = std::max(hi, Position(m, i)[axis]);
            }
            const float h = inv.half[axis];
            EXPECT_NEAR(hi, h, h * 1e-5f) << "axis " << axis;
            EXPECT_NEAR(lo, -h, h * 1e-5f) << "axis " << axis;
        }
    }
}

// A normal counts as off when its length differs from 1 by more than 1e-5.
TEST(Models, NormalsAreUnitLength)
{
    for (const Inventory& inv : inventory) {
        SCOPED_TRACE(inv.name);
        const Model& m = *inv.model;
        int off = 0;
        for (int i = 0; i < m.normalCount; ++i) {
            const V n = At(m.normals + 3 * i);
            if (std::abs(std::sqrt(Dot(n, n)) - 1) > 1e-5) ++off;
        }
        EXPECT_EQ(off, 0);
    }
}

// Corners run counter-clockwise seen from where the corner normals point; the only faces
// without area are the bead ring's last two, all three corners on one point.
TEST(Models, CornersCounterClockwiseSeenFromTheNormals)
{
    for (const Inventory& inv : inventory) {
        SCOPED_TRACE(inv.name);
        const Model& m = *inv.model;
        std::vector<int> clockwise, flat;
        for (int f = 0; f < m.faceCount; ++f) {
            const int16_t* r = Record(m, f);
            const V a = At(Position(m, r[0])), b = At(Position(m, r[1])), c = At(Position(m, r[2]));
            // g is the face's geometric normal from the corner order: positive along the side from
            // which a, b, c run counter-clockwise.
            const V g = Cross(Sub(b, a), Sub(c, a));
            // A zero cross product means no area, either coincident or collinear corners, so no
            // winding can be judged.
            if (Dot(g, g) == 0) {
                flat.push_back(f);
                continue;
            }
            // The three corner normals are summed to give one direction for the face, which also
            // covers smoothed corners that lean apart.
            V n{0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const V nk = At(m.normals + 3 * r[3 + k]);
                n = {n.x + nk.x, n.y + nk.y, n.z + nk.z};
            }
            // A perpendicular face (dot exactly 0) is counted as wrong too.
            if (Dot(g, n) <= 0) clockwise.push_back(f);
        }
        EXPECT_TRUE(clockwise.empty()) << clockwise.size() << " faces, the first " << clockwise[0];
        // Scene01Model must have exactly its last two faces flat, and flat because all three
        // position indices are equal, not merely because the corners line up.
        if (inv.model == &Scene01Model) {
            ASSERT_EQ(flat, (std::vector<int>{m.faceCount - 2, m.faceCount - 1}));
            for (int f : flat) {
                const int16_t* r = Record(m, f);
                EXPECT_TRUE(r[0] == r[1] && r[1] == r[2]) << "face " << f;
            }
        } else {
            EXPECT_TRUE(flat.empty());
        }
    }
}

// Pieces: groups of faces joined through shared positions (a glyph's dot is a piece of its own).
TEST(Models, PieceCounts)
{
    for (const Inventory& inv : inventory) {
        SCOPED_TRACE(inv.name);
        const Model& m = *inv.model;
        // Union-find over positions: each starts as its own root, and every face joins its corners
        // into one set.
        std::vector<int> parent(m.positionCount);
        std::iota(parent.begin(), parent.end(), 0);
        // Path compression: each call points the entries it visits straight at the root, keeping
        // later lookups short.
        std::function<int(int)> root = [&](int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
        for (int f = 0; f < m.faceCount; ++f) {
            const int16_t* r = Record(m, f);
            // Joining corners 1 and 2 to corner 0 links the whole triangle; faces (0,1,2) and
            // (1,3,4) share position 1 and end as one piece.
            parent[root(r[1])] = root(r[0]);
            parent[root(r[2])] = root(r[0]);
        }
        int pieces = 0;
        // A position no face uses would count as a piece of its own, which the index test above
        // rules out.
        for (int i = 0; i < m.positionCount; ++i) pieces += root(i) == i;
        EXPECT_EQ(pieces, inv.pieces);
    }
}

// The walk

struct Call {
    // Each kind is the Recorder method that made the call. Comparing data by pointer means the
    // walk must pass addresses inside the model's tables, not copies of the values.
    char kind;  // B, N, T, V, E
    const float* data;
    bool operator==(const Call& o) const { return kind == o.kind && data == o.data; }
};

// Records every call WalkModel makes on it, in order, so a test can compare the exact sequence
// without OpenGL.
struct Recorder {
    std::vector<Call> calls;
    void Begin() { calls.push_back({'B', nullptr}); }
    void Normal(const float* n) { calls.push_back({'N', n}); }
    void TexCoord(const float* t) { calls.push_back({'T', t}); }
    void Vertex(const float* p) { calls.push_back({'V', p}); }
    void End() { calls.push_back({'E', nullptr}); }
};

TEST(ModelWalk, OneBatchOfThreeCornersPerFaceInTableOrder)
{
    for (const Inventory& inv : inventory) {
        for (bool withTexCoords : {false, true}) {
            SCOPED_TRACE(std::string(inv.name) + (withTexCoords ? " with texture coordinates" : ""));
            const Model& m = *inv.model;
            const bool sent = withTexCoords && m.texCoords;  // only a model that has them sends them
            // The expected sequence is one B, then for each corner its normal, its texture
            // coordinate if sent, and its vertex, then one E. All faces share the single batch.
            std::vector<Call> expected{{'B', nullptr}};
            for (int f = 0; f < m.faceCount; ++f) {
                const int16_t* r = Record(m, f);
                for (int c = 0; c < 3; ++c) {
                    expected.push_back({'N', m.normals + 3 * r[3 + c]});
                    if (sent) expected.push_back({'T', m.texCoords + 2 * r[6 + c]});
                    expected.push_back({'V', m.positions + 3 * r[c]});
                }
            }
            expected.push_back({'E', nullptr});
            Recorder recorder;
            WalkModel(m, withTexCoords, recorder);
            // For Scene01Model with texture coordinates that is 2 + 3 · 5150 · 3 = 46352 calls.
            EXPECT_EQ(recorder.calls.size(), size_t(2 + 3 * m.faceCount * (sent ? 3 : 2)));
            EXPECT_TRUE(recorder.calls == expected);
        }
    }
}

// Two pages of memory, the second one unreadable: a read past the first page's end faults.
class GuardedPages {
public:
    // Maps two read-write pages, then takes every access away from the second. If either step
    // fails, guarded stays false and the test stops at its assertion.
    GuardedPages()
    {
#ifdef _WIN32
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        page = system.dwPageSize;
        memory = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD before = 0;
        guarded = memory && VirtualProtect(memory + page, page, PAGE_NOACCESS, &before);
#else
        page = size_t(sysconf(_SC_PAGESIZE));
        void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        memory = pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
        guarded = memory && mprotect(memory + page, page, PROT_NONE) == 0;
#endif
    }
    ~GuardedPages()
    {
        // Only a mapping that succeeded is released.
        if (!memory) return;
#ifdef _WIN32
        VirtualFree(memory, 0, MEM_RELEASE);
#else
        munmap(memory, 2 * page);
#endif
    }
    // Copies are deleted so that the same pages are never released twice.
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    bool Guarded() const { return guarded; }
    // The first byte that cannot be read.
    char* Guard() const { return memory + page; }

private:
    size_t page = 0;
    char* memory = nullptr;
    bool guarded = false;
};

// Entries 6 to 8 of a width-9 record are read only for texture coordinates that are sent: the
// last record's entries 6 to 8 lie on a page that cannot be read, and the first record's hold
// numbers outside any table.
TEST(ModelWalk, NeverReadsTextureEntriesThatAreNotSent)
{
    const GuardedPages pages;
    ASSERT_TRUE(pages.Guarded());
    // Two width-9 records need 18 entries but only 15 lie before the guard, so record 1's entries
    // 15 to 17 (its 6 to 8) fall on the unreadable page.
    int16_t* faces = reinterpret_cast<int16_t*>(pages.Guard()) - 15;  // record 1's entry 6 starts the page
    // Record 0's texture entries are 32767, -1 and -32768, out of range for any three-entry table;
    // a walk that used them would index far outside texCoords.
    const int16_t records[15] = {0, 1, 2, 0, 1, 2, 32767, -1, -32768, 2, 1, 0, 2, 1, 0};
    std::copy(records, records + 15, faces);
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float texCoords[6] = {0, 0, 1, 0, 0, 1};
    struct Case {
        const float* texCoords;
        bool withTexCoords;
    } cases[] = {{nullptr, false}, {nullptr, true}, {texCoords, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.texCoords ? "table" : "no table") + (c.withTexCoords ? ", asked" : ", not asked"));
        const Model fixture{faces, 2, 9, positions, 3, normals, 3, c.texCoords, c.texCoords ? 3 : 0};
        Recorder recorder;
        WalkModel(fixture, c.withTexCoords, recorder);
        // Two faces of three corners, each a normal and a vertex: 2 + 2 · 3 · 2 = 14.
        EXPECT_EQ(recorder.calls.size(), 2u + 12u);
        EXPECT_EQ(std::count_if(recorder.calls.begin(), recorder.calls.end(), [](const Call& k) { return k.kind == 'T'; }), 0);
        // Call 0 is B, face 0 fills 1 to 6, and face 1's corners give N and V at 7-8, 9-10 and
        // 11-12. Record 1's corner 2 is position index 0.
        EXPECT_EQ(recorder.calls[12].data, positions);  // record 1, corner 2: position 0
    }
}

// DrawModel through OpenGL: feedback mode returns each corner as GL saw it, lit by the normal
// sent before it and carrying the texture coordinate current at its glVertex.
class DrawModelInGL : public testing::Test {
protected:
    static constexpr int size = 32;
    // One headless surface serves the whole suite; SetUp resets the matrices before each test, so
    // the first test's lighting does not carry into the next.
    static void SetUpTestSuite()
    {
        HeadlessOptions options;
        options.width = size;
        options.height = size;
        ASSERT_TRUE(OpenOffscreenSurface(options, surface));
    }
    static void TearDownTestSuite() { CloseOffscreenSurface(surface); }
    void SetUp() override
    {
        // With identity matrices, coordinates -1 to 1 cover the 32-pixel viewport, so x = -0.5
        // lands at pixel 8.
        glViewport(0, 0, size, size);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }
    static OffscreenSurface surface;
};
OffscreenSurface DrawModelInGL::surface;

TEST_F(DrawModelInGL, SendsEachCornersNormalAndTextureCoordinateBeforeItsVertex)
{
    // A light straight along +z with a white diffuse material: a corner's red is its normal's z.
    const float light[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    // The light has w = 0, so it is directional. With no ambient, specular or emission, a corner's
    // colour is only max(0, n·(0,0,1)) times white; normal (0.6, 0, 0.8) gives red 0.8.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);

    // Face 0 uses indices 0, 1, 2 in all three tables and face 1 uses 3, 2, 1, so each corner's
    // normal and texture coordinate match its position.
    const int16_t faces[18] = {0, 1, 2, 0, 1, 2, 0, 1, 2, /**/ 3, 2, 1, 3, 2, 1, 3, 2, 1};
    const float positions[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0};
    // Each normal has unit length (0.6² + 0.8² = 1), so the lit red equals its z exactly.
    const float normals[12] = {0, 0, 1, 0.6f, 0, 0.8f, 0, 0.8f, 0.6f, 0.866025f, 0, 0.5f};
    const float texCoords[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    const Model fixture{faces, 2, 9, positions, 4, normals, 4, texCoords, 4};
    const int corners[6] = {0, 1, 2, 3, 2, 1};

    for (bool withTexCoords : {true, false}) {
        SCOPED_TRACE(withTexCoords ? "with texture coordinates" : "without");
        glTexCoord2f(0.9f, 0.95f);  // what stays current when none are sent
        std::vector<GLfloat> buffer(1024);
        // GL_3D_COLOR_TEXTURE gives each vertex 11 floats: x, y, z, then r, g, b, a, then s, t, r,
        // q. Each polygon is also preceded by a token and a vertex count.
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        DrawModel(fixture, withTexCoords);
        const int count = glRenderMode(GL_RENDER);
        // 2 · (2 + 33) = 70 floats, which also shows that neither face was clipped or dropped.
        ASSERT_EQ(count, 2 * (2 + 3 * 11));  // two polygons of three corners: x y z, rgba, strq
        for (int face = 0; face < 2; ++face) {
            const GLfloat* item = buffer.data() + face * (2 + 3 * 11);
            ASSERT_EQ(item[0], GLfloat(GL_POLYGON_TOKEN));
            ASSERT_EQ(item[1], 3);
            for (int c = 0; c < 3; ++c) {
                const GLfloat* v = item + 2 + c * 11;
                const int k = corners[face * 3 + c];
                // Window x is (x + 1) · 32 / 2, so corner 0 at -0.5 expects 8.
                EXPECT_NEAR(v[0], (positions[3 * k] + 1) * size / 2, 1e-3) << "corner " << face * 3 + c;
                EXPECT_NEAR(v[1], (positions[3 * k + 1] + 1) * size / 2, 1e-3);
                // v[3] is the red component, which by the lighting above is the normal's z.
                EXPECT_NEAR(v[3], normals[3 * k + 2], 1e-2);
                // v[7] and v[8] are s and t: the sent coordinate, or the 0.9, 0.95 set before
                // drawing when none are sent.
                EXPECT_NEAR(v[7], withTexCoords ? texCoords[2 * k] : 0.9f, 1e-6);
                EXPECT_NEAR(v[8], withTexCoords ? texCoords[2 * k + 1] : 0.95f, 1e-6);
            }
        }
    }
}

// The bead ring's last two faces (all corners on the centre point) draw nothing, where its first
// two, under the same magnification, do.
TEST_F(DrawModelInGL, BeadRingsLastTwoFacesLeaveNoPixels)
{
    struct Case {
        int firstFace;
        bool drawsPixels;
    } cases[] = {{0, true}, {Scene01Model.faceCount - 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("faces from " + std::to_string(c.firstFace));
        Model part = Scene01Model;
        // A copy of the model whose faces pointer is moved forward by whole records, so drawing
        // starts at firstFace.
        part.faces += c.firstFace * Scene01Model.recordWidth;
        part.faceCount = 2;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Lighting is off from SetUp, so the faces come out plain white on black.
        glColor3f(1, 1, 1);
        glLoadIdentity();
        glScalef(100, 100, 1);  // the ring's first faces sit near (0, 0, 0.49), 0.01 across
        DrawModel(part, true);
        std::vector<unsigned char> rgba(size * size * 4);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        // A pixel counts as drawn when its red is not zero.
        for (int i = 0; i < size * size; ++i) lit += rgba[i * 4] != 0;
        EXPECT_EQ(lit > 0, c.drawsPixels) << lit << " pixels";
    }
}

}  // namespace
