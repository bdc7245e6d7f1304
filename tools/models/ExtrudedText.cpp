// ExtrudedText — text as a solid mesh, from a DejaVu font: FreeType gives each glyph's outline,
// its curves are cut into straight pieces (as many in all as the recipe asks for), GLU's
// tessellator fills the front and back caps, and a band of quads joins the two along every
// contour.
// Depends on FreeType, GLU and Mesh.
#include "Builders.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <GL/glu.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

struct Segment {
    int order = 1;  // 1 line, 2 conic, 3 cubic
    Vec3 p[4];      // start, control(s), end; z unused
    int pieces = 1; // straight pieces the segment is cut into
    double Length() const
    {
        double len = 0;
        for (int i = 0; i < order; ++i) len += Length3(p[i + 1] - p[i]);
        return len;
    }
    Vec3 At(double t) const
    {
        double s = 1 - t;
        if (order == 1) return p[0] * s + p[1] * t;
        if (order == 2) return p[0] * (s * s) + p[1] * (2 * s * t) + p[2] * (t * t);
        return p[0] * (s * s * s) + p[1] * (3 * s * s * t) + p[2] * (3 * s * t * t) + p[3] * (t * t * t);
    }
    static double Length3(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
};

struct Contour {
    std::vector<Segment> segments;
    std::vector<Vec3> points;  // after flattening
    bool fillOnRight = true;
};

struct Glyph {
    std::vector<Contour> contours;
};

// FreeType's outline walk, collecting segments of the current contour.
struct OutlineWalk {
    std::vector<Contour>* contours;
    Vec3 pen;
    Vec3 offset;
    Vec3 Point(const FT_Vector* v) const { return {offset.x + double(v->x), offset.y + double(v->y), 0}; }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* walk = static_cast<OutlineWalk*>(user);
    walk->contours->emplace_back();
    walk->pen = walk->Point(to);
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    auto* walk = static_cast<OutlineWalk*>(user);
    Vec3 end = walk->Point(to);
    if (Segment::Length3(end - walk->pen) > 0) {
        Segment s;
        s.order = 1;
        s.p[0] = walk->pen;
        s.p[1] = end;
        walk->contours->back().segments.push_back(s);
    }
    walk->pen = end;
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* walk = static_cast<OutlineWalk*>(user);
    Segment s;
    s.order = 2;
    s.p[0] = walk->pen;
    s.p[1] = walk->Point(control);
    s.p[2] = walk->Point(to);
    walk->contours->back().segments.push_back(s);
    walk->pen = s.p[2];
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* walk = static_cast<OutlineWalk*>(user);
    Segment s;
    s.order = 3;
    s.p[0] = walk->pen;
    s.p[1] = walk->Point(c1);
    s.p[2] = walk->Point(c2);
    s.p[3] = walk->Point(to);
    walk->contours->back().segments.push_back(s);
    walk->pen = s.p[3];
    return 0;
}

// Joins straight segments that continue each other in one direction: a point in the middle
// of a straight run would only give the tessellator a triangle without area.
void JoinStraightRuns(Contour& contour)
{
    auto continues = [](const Segment& a, const Segment& b) {
        if (a.order != 1 || b.order != 1) return false;
        Vec3 d1 = a.p[1] - a.p[0], d2 = b.p[1] - b.p[0];
        return d1.x * d2.y - d1.y * d2.x == 0 && d1.x * d2.x + d1.y * d2.y > 0;
    };
    std::vector<Segment>& s = contour.segments;
    for (size_t i = 0; s.size() > 2 && i < s.size();) {
        size_t next = (i + 1) % s.size();
        if (continues(s[i], s[next])) {
            s[i].p[1] = s[next].p[1];
            s.erase(s.begin() + long(next));
            if (next < i) --i;
        } else {
            ++i;
        }
    }
}

std::vector<Glyph> LoadGlyphs(const LetteringRecipe& recipe)
{
    FT_Library library;
    if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType cannot start");
    FT_Face face;
    if (FT_New_Face(library, recipe.fontFile, 0, &face)) {
        throw std::runtime_error(std::string("cannot open the font ") + recipe.fontFile);
    }
    std::vector<Glyph> glyphs;
    double penX = 0;
    FT_UInt previous = 0;
    const double em = face->units_per_EM;
    for (const char* c = recipe.text; *c; ++c) {
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(*c)));
        if (index == 0) throw std::runtime_error(std::string("the font has no glyph for ") + *c);
        if (previous && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kern);
            penX += double(kern.x);
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
            throw std::runtime_error("cannot load a glyph");
        }
        FT_Outline& outline = face->glyph->outline;
        if (outline.n_contours > 0) {
            Glyph glyph;
            OutlineWalk walk{&glyph.contours, {}, {penX, 0, 0}};
            FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
            if (FT_Outline_Decompose(&outline, &funcs, &walk)) throw std::runtime_error("cannot walk an outline");
            bool fillOnRight = FT_Outline_Get_Orientation(&outline) == FT_ORIENTATION_TRUETYPE;
            for (Contour& contour : glyph.contours) {
                contour.fillOnRight = fillOnRight;
                JoinStraightRuns(contour);
            }
            glyphs.push_back(glyph);
        }
        penX += double(face->glyph->advance.x) + recipe.tracking * em;
        previous = index;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyphs;
}

// Shares the recipe's number of points out over the curves, longer curves getting more.
void Flatten(std::vector<Glyph>& glyphs, int wanted)
{
    std::vector<Segment*> curves;
    int lines = 0;
    for (Glyph& g : glyphs) {
        for (Contour& c : g.contours) {
            for (Segment& s : c.segments) {
                if (s.order == 1) ++lines;
                else curves.push_back(&s);
            }
        }
    }
    auto total = [&] {
        int n = lines;
        for (Segment* s : curves) n += s->pieces;
        return n;
    };
    if (wanted < lines + int(curves.size())) throw std::runtime_error("too few points asked for the lettering");
    double lo = 1e-3, hi = 1e6;  // length of one straight piece, in font units
    for (int step = 0; step < 100; ++step) {
        double mid = std::sqrt(lo * hi);
        for (Segment* s : curves) s->pieces = std::max(1, int(std::lround(s->Length() / mid)));
        (total() > wanted ? lo : hi) = mid;
    }
    for (Segment* s : curves) s->pieces = std::max(1, int(std::lround(s->Length() / hi)));
    // Settle the last few one by one: add where pieces are longest, take where shortest.
    while (total() != wanted) {
        if (total() < wanted) {
            auto most = std::max_element(curves.begin(), curves.end(), [](Segment* a, Segment* b) {
                return a->Length() / a->pieces < b->Length() / b->pieces;
            });
            ++(*most)->pieces;
        } else {
            Segment* least = nullptr;
            for (Segment* s : curves) {
                if (s->pieces > 1 && (!least || s->Length() / s->pieces < least->Length() / least->pieces)) least = s;
            }
            --least->pieces;
        }
    }
    for (Glyph& g : glyphs) {
        for (Contour& c : g.contours) {
            for (const Segment& s : c.segments) {
                for (int i = 0; i < s.pieces; ++i) c.points.push_back(s.At(double(i) / s.pieces));
            }
        }
    }
}

// GLU's tessellator, fed one glyph at a time; vertex data are indices into the glyph's points.
struct CapTessellation {
    std::vector<int> triangles;  // corner indices, three per triangle
    int added = 0;               // points the tessellator had to make (none for clean outlines)
    bool failed = false;
};

void TessBegin(GLenum type, void* data)
{
    if (type != GL_TRIANGLES) static_cast<CapTessellation*>(data)->failed = true;
}
void TessEdgeFlag(GLboolean, void*) {}  // its presence makes the tessellator send only triangles
void TessVertex(void* vertex, void* data)
{
    static_cast<CapTessellation*>(data)->triangles.push_back(int(reinterpret_cast<intptr_t>(vertex)));
}
void TessCombine(GLdouble[3], void*[4], GLfloat[4], void** out, void* data)
{
    auto* cap = static_cast<CapTessellation*>(data);
    ++cap->added;
    cap->failed = true;
    *out = nullptr;
}
void TessError(GLenum, void* data) { static_cast<CapTessellation*>(data)->failed = true; }

CapTessellation TessellateGlyph(const std::vector<Vec3>& points, const std::vector<std::vector<int>>& contours)
{
    CapTessellation cap;
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(TessBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(TessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);
    std::vector<GLdouble> coords(points.size() * 3);
    for (size_t i = 0; i < points.size(); ++i) {
        coords[i * 3] = points[i].x;
        coords[i * 3 + 1] = points[i].y;
        coords[i * 3 + 2] = 0;
    }
    gluTessBeginPolygon(tess, &cap);
    for (const auto& contour : contours) {
        gluTessBeginContour(tess);
        for (int i : contour) gluTessVertex(tess, &coords[i * 3], reinterpret_cast<void*>(intptr_t(i)));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return cap;
}

}  // namespace

Mesh BuildLettering(const LetteringRecipe& recipe)
{
    std::vector<Glyph> glyphs = LoadGlyphs(recipe);
    Flatten(glyphs, recipe.outlinePoints);

    // Centre the text and scale it to its box in the plane first, so that the side normals and
    // the creases are decided on the final shape.
    Vec3 lo{1e300, 1e300, 0}, hi{-1e300, -1e300, 0};
    for (const Glyph& g : glyphs) {
        for (const Contour& c : g.contours) {
            for (const Vec3& p : c.points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
            }
        }
    }
    const Vec3 h = recipe.halfExtents;
    std::fprintf(stderr, "%s: letters scaled %.3f times as much across as up\n", recipe.name,
                 (2 * h.x / (hi.x - lo.x)) / (2 * h.y / (hi.y - lo.y)));
    auto place = [&](Vec3 p) {
        return Vec3{(p.x - (lo.x + hi.x) / 2) * 2 * h.x / (hi.x - lo.x), (p.y - (lo.y + hi.y) / 2) * 2 * h.y / (hi.y - lo.y), 0};
    };

    Mesh mesh;
    mesh.name = recipe.name;
    mesh.recordWidth = 9;
    const int frontNormal = mesh.AddNormal({0, 0, 1});
    const int backNormal = mesh.AddNormal({0, 0, -1});
    const double creaseCos = std::cos(recipe.creaseDegrees * 3.14159265358979323846 / 180);
    for (const Glyph& glyph : glyphs) {
        // Within a glyph, equal side normals are one entry (the straight runs of an outline).
        std::map<std::tuple<float, float, float>, int> glyphNormals;
        auto addSideNormal = [&](Vec3 n) {
            n = Normalize(n);
            auto key = std::make_tuple(float(n.x), float(n.y), float(n.z));
            auto found = glyphNormals.find(key);
            if (found == glyphNormals.end()) found = glyphNormals.emplace(key, mesh.AddNormal(n)).first;
            return found->second;
        };
        std::vector<Vec3> points;
        std::vector<std::vector<int>> contourIndices;
        for (const Contour& c : glyph.contours) {
            contourIndices.emplace_back();
            for (const Vec3& p : c.points) {
                contourIndices.back().push_back(int(points.size()));
                points.push_back(place(p));
            }
        }
        std::vector<int> front(points.size()), back(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            front[i] = mesh.AddPosition({points[i].x, points[i].y, h.z});
            back[i] = mesh.AddPosition({points[i].x, points[i].y, -h.z});
        }
        CapTessellation cap = TessellateGlyph(points, contourIndices);
        if (cap.failed || cap.triangles.size() % 3 != 0) {
            throw std::runtime_error(std::string(recipe.name) + ": the tessellator could not fill a glyph cleanly");
        }
        for (size_t t = 0; t < cap.triangles.size(); t += 3) {
            int a = cap.triangles[t], b = cap.triangles[t + 1], c = cap.triangles[t + 2];
            // Points of different contours on one straight line (a stem's edge and a bowl's
            // end) can come back as a triangle without area; it would cover nothing.
            Vec3 ab = points[b] - points[a], ac = points[c] - points[a];
            if (std::abs(ab.x * ac.y - ab.y * ac.x) <= 1e-9 * (Dot(ab, ab) + Dot(ac, ac))) continue;
            AddTriangleFacing(mesh, {front[a], front[b], front[c]}, {frontNormal, frontNormal, frontNormal}, {0, 0, 1});
            AddTriangleFacing(mesh, {back[a], back[b], back[c]}, {backNormal, backNormal, backNormal}, {0, 0, -1});
        }
        // The band round each contour: one outward normal per edge, shared at a point where the
        // outline turns gently and kept apart where it turns sharply.
        for (size_t k = 0; k < glyph.contours.size(); ++k) {
            const std::vector<int>& idx = contourIndices[k];
            const int n = int(idx.size());
            std::vector<Vec3> edgeNormal(n);
            for (int e = 0; e < n; ++e) {
                Vec3 d = points[idx[(e + 1) % n]] - points[idx[e]];
                Vec3 left = Normalize({-d.y, d.x, 0});
                edgeNormal[e] = glyph.contours[k].fillOnRight ? left : left * -1.0;
            }
            std::vector<int> smooth(n, -1);  // per point: the shared normal, or -1 at a crease
            for (int e = 0; e < n; ++e) {
                const Vec3& before = edgeNormal[(e + n - 1) % n];
                if (Dot(before, edgeNormal[e]) >= creaseCos) smooth[e] = addSideNormal(before + edgeNormal[e]);
            }
            std::vector<int> own(n);
            for (int e = 0; e < n; ++e) own[e] = addSideNormal(edgeNormal[e]);
            for (int e = 0; e < n; ++e) {
                int a = idx[e], b = idx[(e + 1) % n];
                int na = smooth[e] >= 0 ? smooth[e] : own[e];
                int nb = smooth[(e + 1) % n] >= 0 ? smooth[(e + 1) % n] : own[e];
                AddTriangleFacing(mesh, {front[a], back[a], back[b]}, {na, na, nb}, edgeNormal[e]);
                AddTriangleFacing(mesh, {front[a], back[b], front[b]}, {na, nb, nb}, edgeNormal[e]);
            }
        }
    }
    return mesh;
}
