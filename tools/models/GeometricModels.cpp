// GeometricModels — the seven meshes built from formulas: bead ring, spiky ball, chain ring,
// linked rings, spiked torus, lattice torus and heart. Each is built at a natural size, then
// centred and scaled per axis to its box (the factors stay within a few per cent of 1).
// Depends on Mesh only.
#include "Builders.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <tuple>

namespace {

constexpr double Pi = 3.14159265358979323846;

Vec3 MeshHalfExtents(const Mesh& mesh)
{
    Vec3 lo = mesh.positions[0], hi = mesh.positions[0];
    for (const Vec3& p : mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return (hi - lo) * 0.5;
}

Vec3 RotateZ(Vec3 p, double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    return {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
}

// Tries turns of a mesh about z (as made by build(angle)) and keeps the one whose box is
// closest in shape to the target, so that the final per-axis scaling distorts least.
Mesh BestTurnAboutZ(const std::function<Mesh(double)>& build, double maxAngle, Vec3 target)
{
    Mesh best;
    double bestError = 1e300;
    for (int step = 0; step < 90; ++step) {
        Mesh mesh = build(maxAngle * step / 90);
        Vec3 h = MeshHalfExtents(mesh);
        double error = std::abs(h.y / h.x - target.y / target.x) + std::abs(h.z / h.x - target.z / target.x);
        if (error < bestError - 1e-12) {
            bestError = error;
            best = std::move(mesh);
        }
    }
    return best;
}

// A point of the torus around the z axis with major radius majorR and tube radius tubeR.
Vec3 TorusPoint(double majorR, double tubeR, double u, double v)
{
    double rho = majorR + tubeR * std::cos(v);
    return {rho * std::cos(u), rho * std::sin(u), tubeR * std::sin(v)};
}
Vec3 TorusNormal(double u, double v)
{
    return {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)};
}

}  // namespace

void AddTriangleFacing(Mesh& mesh, std::array<int, 3> p, std::array<int, 3> n, Vec3 outward,
                       std::array<int, 3> t)
{
    Vec3 g = Cross(mesh.positions[p[1]] - mesh.positions[p[0]], mesh.positions[p[2]] - mesh.positions[p[0]]);
    if (Dot(g, outward) < 0) {
        std::swap(p[1], p[2]);
        std::swap(n[1], n[2]);
        std::swap(t[1], t[2]);
    }
    mesh.AddFace(p[0], p[1], p[2], n[0], n[1], n[2], t[0], t[1], t[2]);
}

int CountPieces(const Mesh& mesh)
{
    std::vector<int> parent(mesh.positions.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::function<int(int)> root = [&](int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
    std::vector<bool> used(mesh.positions.size(), false);
    for (const auto& f : mesh.faces) {
        for (int c = 0; c < 3; ++c) used[f[c]] = true;
        parent[root(f[1])] = root(f[0]);
        parent[root(f[2])] = root(f[0]);
    }
    int pieces = 0;
    for (size_t i = 0; i < parent.size(); ++i) {
        if (used[i] && root(int(i)) == int(i)) ++pieces;
    }
    return pieces;
}

// A thin ring of radius 0.5 about the y axis, swept from a nine-point cross-section that
// alternates between wide and narrow from station to station: 143 beads. Smooth normals (the
// bead's widest and narrowest sections are extremes, so their normals lie in the section);
// texture coordinates run once around the ring (s) and once around the section (t), with a seam
// in each. Two faces on one point at the centre close the table.
Mesh BuildBeadRing()
{
    const int stations = 286, corners = 9;
    const double ringR = 0.4912, wide = 0.0088, narrow = 0.0051;
    Mesh mesh;
    mesh.name = "Scene01Model";
    mesh.recordWidth = 9;
    mesh.hasTexCoords = true;
    for (int i = 0; i < stations; ++i) {
        double theta = 2 * Pi * i / stations;
        Vec3 radial{std::sin(theta), 0, std::cos(theta)};
        double a = i % 2 == 0 ? wide : narrow;
        for (int k = 0; k < corners; ++k) {
            double phi = 2 * Pi * k / corners;
            Vec3 across = radial * std::cos(phi) + Vec3{0, std::sin(phi), 0};
            mesh.AddPosition(radial * ringR + across * a);
            mesh.AddNormal(across);
        }
    }
    for (int i = 0; i <= stations; ++i) {
        for (int k = 0; k <= corners; ++k) mesh.AddTexCoord({double(i) / stations, double(k) / corners});
    }
    auto at = [&](int i, int k) { return (i % stations) * corners + k % corners; };
    auto tex = [&](int i, int k) { return i * (corners + 1) + k; };
    for (int i = 0; i < stations; ++i) {
        for (int k = 0; k < corners; ++k) {
            // Along the ring, then round the section: counter-clockwise seen from outside.
            int a = at(i, k), b = at(i + 1, k), c = at(i + 1, k + 1), d = at(i, k + 1);
            int ta = tex(i, k), tb = tex(i + 1, k), tc = tex(i + 1, k + 1), td = tex(i, k + 1);
            mesh.AddFace(a, b, c, a, b, c, ta, tb, tc);
            mesh.AddFace(a, c, d, a, c, d, ta, tc, td);
        }
    }
    // Fit before the centre point is added, so that it stays on the origin.
    FitToHalfExtents(mesh, {0.49994, 0.008674, 0.5});
    int centre = mesh.AddPosition({0, 0, 0});
    int up = mesh.AddNormal({0, 1, 0});
    int middle = mesh.AddTexCoord({0.5, 0.5});
    for (int f = 0; f < 2; ++f) mesh.AddFace(centre, centre, centre, up, up, up, middle, middle, middle);
    return mesh;
}

// An icosahedron with each edge cut in five, pushed out to a sphere (500 triangles on 252
// points), with a low three-sided pyramid on every triangle. The base corners keep the
// sphere's normal so the spikes rise smoothly from it; each apex corner takes its face's own
// normal so the tips stay sharp.
Mesh BuildSpikyBall()
{
    const double sphereR = 15.27, apexR = 16.0;
    const double g = (1 + std::sqrt(5.0)) / 2;
    std::vector<Vec3> ico = {{-1, g, 0}, {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                             {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    std::vector<std::array<int, 3>> icoFaces;
    for (int a = 0; a < 12; ++a) {
        for (int b = a + 1; b < 12; ++b) {
            for (int c = b + 1; c < 12; ++c) {
                auto edge = [&](int i, int j) { return std::abs(Length(ico[i] - ico[j]) - 2) < 1e-9; };
                if (!edge(a, b) || !edge(b, c) || !edge(a, c)) continue;
                std::array<int, 3> f{a, b, c};
                if (Dot(Cross(ico[b] - ico[a], ico[c] - ico[a]), ico[a] + ico[b] + ico[c]) < 0) std::swap(f[1], f[2]);
                icoFaces.push_back(f);
            }
        }
    }
    // Turn the solid so that one face looks along +z: a tip then sits on the z axis.
    Vec3 faceDir = Normalize(ico[icoFaces[0][0]] + ico[icoFaces[0][1]] + ico[icoFaces[0][2]]);
    Vec3 axis = Normalize(Cross(faceDir, {0, 0, 1}));
    double angle = std::acos(std::clamp(faceDir.z, -1.0, 1.0));
    auto tilt = [&](Vec3 v) {  // Rodrigues' rotation
        return v * std::cos(angle) + Cross(axis, v) * std::sin(angle) + axis * (Dot(axis, v) * (1 - std::cos(angle)));
    };
    auto build = [&](double turn) {
        Mesh mesh;
        mesh.name = "Scene03ModelA";
        mesh.recordWidth = 9;
        std::map<std::tuple<long, long, long>, int> pointIndex;
        auto point = [&](Vec3 p) {
            p = Normalize(RotateZ(tilt(p), turn));
            auto key = std::make_tuple(std::lround(p.x * 1e7), std::lround(p.y * 1e7), std::lround(p.z * 1e7));
            auto found = pointIndex.find(key);
            if (found != pointIndex.end()) return found->second;
            int index = mesh.AddPosition(p * sphereR);
            mesh.AddNormal(p);
            pointIndex.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> triangles;
        const int cuts = 5;
        for (const auto& f : icoFaces) {
            Vec3 a = ico[f[0]], b = ico[f[1]], c = ico[f[2]];
            auto grid = [&](int i, int j) { return point(a + (b - a) * (double(i) / cuts) + (c - a) * (double(j) / cuts)); };
            for (int i = 0; i < cuts; ++i) {
                for (int j = 0; i + j < cuts; ++j) {
                    triangles.push_back({grid(i, j), grid(i + 1, j), grid(i, j + 1)});
                    if (i + j < cuts - 1) triangles.push_back({grid(i + 1, j), grid(i + 1, j + 1), grid(i, j + 1)});
                }
            }
        }
        for (const auto& t : triangles) {
            Vec3 centre = mesh.positions[t[0]] + mesh.positions[t[1]] + mesh.positions[t[2]];
            int apex = mesh.AddPosition(Normalize(centre) * apexR);
            for (int e = 0; e < 3; ++e) {
                int p = t[e], q = t[(e + 1) % 3];
                Vec3 n = TriangleNormal(mesh.positions[p], mesh.positions[q], mesh.positions[apex]);
                int tip = mesh.AddNormal(n);
                AddTriangleFacing(mesh, {p, q, apex}, {p, q, tip}, n);
            }
        }
        return mesh;
    };
    const Vec3 box{15.94, 15.862, 16.0};
    Mesh mesh = BestTurnAboutZ(build, 2 * Pi / 3, box);
    FitToHalfExtents(mesh, box);
    return mesh;
}

// Ten oval links of square wire on a circle in the xy plane, alternately lying flat and
// standing upright, each bent along the circle so that neighbours pass through each other's
// ends. Two opposite links are sampled more finely (14 stations instead of 12). The wire's four
// sides are creased and each side is smooth along the link.
Mesh BuildChainRing()
{
    const int links = 10;
    const double circleR = 3.227, halfLength = 1.25, halfWidth = 0.683, wire = 0.2;
    auto build = [&](double turn) {
        Mesh mesh;
        mesh.name = "Scene03ModelB";
        mesh.recordWidth = 6;
        for (int k = 0; k < links; ++k) {
            const bool flat = k % 2 == 0;
            const int stations = k % 5 == 0 ? 14 : 12;
            const double centreAngle = turn + 2 * Pi * k / links;
            // A point of the link's centre line: along the circle by s, across it by w.
            auto line = [&](double alpha) {
                double s = halfLength * std::cos(alpha), w = halfWidth * std::sin(alpha);
                double theta = centreAngle + s / circleR;
                Vec3 radial{std::cos(theta), std::sin(theta), 0};
                return flat ? radial * (circleR + w) : radial * circleR + Vec3{0, 0, w};
            };
            std::vector<int> ring(stations * 4);
            std::vector<int> sideNormal(stations * 4);
            for (int j = 0; j < stations; ++j) {
                double alpha = 2 * Pi * j / stations;
                Vec3 c = line(alpha);
                Vec3 along = Normalize(line(alpha + 1e-5) - line(alpha - 1e-5));
                Vec3 radial = Normalize({c.x, c.y, 0});
                Vec3 plane = flat ? Vec3{0, 0, 1} : radial;      // normal of the link's plane
                Vec3 out = Normalize(Cross(along, plane));       // in the plane, across the wire
                if (Dot(out, c - line(alpha + Pi)) < 0) out = out * -1.0;
                for (int m = 0; m < 4; ++m) {
                    double psi = Pi / 4 + m * Pi / 2;
                    ring[j * 4 + m] = mesh.AddPosition(c + (out * std::cos(psi) + plane * std::sin(psi)) * (wire * std::sqrt(2.0)));
                    double side = psi + Pi / 4;
                    sideNormal[j * 4 + m] = mesh.AddNormal(out * std::cos(side) + plane * std::sin(side));
                }
            }
            for (int j = 0; j < stations; ++j) {
                int j1 = (j + 1) % stations;
                for (int m = 0; m < 4; ++m) {
                    int m1 = (m + 1) % 4;
                    int a = ring[j * 4 + m], b = ring[j1 * 4 + m], c = ring[j1 * 4 + m1], d = ring[j * 4 + m1];
                    int na = sideNormal[j * 4 + m], nb = sideNormal[j1 * 4 + m];
                    Vec3 outward = mesh.normals[na] + mesh.normals[nb];
                    AddTriangleFacing(mesh, {a, b, c}, {na, nb, nb}, outward);
                    AddTriangleFacing(mesh, {a, c, d}, {na, nb, na}, outward);
                }
            }
        }
        return mesh;
    };
    const Vec3 box{4.0, 3.9565, 0.8832};
    Mesh mesh = BestTurnAboutZ(build, 2 * Pi / links, box);
    FitToHalfExtents(mesh, box);
    return mesh;
}

// Two equal tori linked at right angles, like two links of a chain: one in the xy plane, the
// other its image turned into the xz plane. Each is a closed 17 by 17 grid with smooth normals.
Mesh BuildLinkedRings()
{
    const int n = 17;
    const double majorR = 2.3, tubeR = 1.05, offset = majorR / 2;
    Mesh mesh;
    mesh.name = "Scene08Model";
    mesh.recordWidth = 6;
    for (int ringIndex = 0; ringIndex < 2; ++ringIndex) {
        // The second ring is the first turned by (x, y, z) -> (-x, z, y), a proper rotation.
        auto place = [&](Vec3 p) { return ringIndex == 0 ? p : Vec3{-p.x, p.z, p.y}; };
        int base = int(mesh.positions.size());
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                double u = 2 * Pi * i / n, v = 2 * Pi * j / n;
                mesh.AddPosition(place(TorusPoint(majorR, tubeR, u, v) - Vec3{offset, 0, 0}));
                mesh.AddNormal(place(TorusNormal(u, v)));
            }
        }
        auto at = [&](int i, int j) { return base + (i % n) * n + j % n; };
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                AddTriangleFacing(mesh, {a, b, c}, {a, b, c}, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]);
                AddTriangleFacing(mesh, {a, c, d}, {a, c, d}, mesh.normals[a] + mesh.normals[c] + mesh.normals[d]);
            }
        }
    }
    FitToHalfExtents(mesh, {4.5, 3.3465, 3.3566});
    return mesh;
}

// A torus about the z axis on a 24 by 12 grid with a four-sided pyramid on every quad. Each
// apex corner takes its face's normal (sharp tips); each base corner of a pyramid takes the mean
// of that pyramid's two faces that meet there, so the valleys between spikes stay soft.
Mesh BuildSpikedTorus()
{
    const int around = 24, tube = 12;
    const double majorR = 4.0, tubeR = 2.55, apexR = 4.0;
    Mesh mesh;
    mesh.name = "Scene09Model";
    mesh.recordWidth = 9;
    auto uAt = [&](double i) { return 2 * Pi * i / around; };
    auto vAt = [&](double j) { return 2 * Pi * (j - 0.5) / tube; };  // apexes on the equators
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tube; ++j) mesh.AddPosition(TorusPoint(majorR, tubeR, uAt(i), vAt(j)));
    }
    auto at = [&](int i, int j) { return (i % around) * tube + j % tube; };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tube; ++j) {
            int base[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};  // counter-clockwise from outside
            int apex = mesh.AddPosition(TorusPoint(majorR, apexR, uAt(i + 0.5), vAt(j + 0.5)));
            Vec3 faceN[4];
            for (int e = 0; e < 4; ++e) {
                faceN[e] = TriangleNormal(mesh.positions[base[e]], mesh.positions[base[(e + 1) % 4]], mesh.positions[apex]);
            }
            int cornerN[4];
            for (int e = 0; e < 4; ++e) cornerN[e] = mesh.AddNormal(faceN[(e + 3) % 4] + faceN[e]);
            for (int e = 0; e < 4; ++e) {
                int tip = mesh.AddNormal(faceN[e]);
                AddTriangleFacing(mesh, {base[e], base[(e + 1) % 4], apex}, {cornerN[e], cornerN[(e + 1) % 4], tip}, faceN[e]);
            }
        }
    }
    FitToHalfExtents(mesh, {8.0, 7.7874, 4.0091});
    return mesh;
}

// A torus about the z axis whose skin is a lattice of diamonds: the diamonds of a staggered
// 48 by 20 grid (480 points), seven in every twenty of them cut out so the skin is open, and in
// each hole a loose, smaller diamond set a little deeper inside the tube. The holes follow a
// pattern that repeats every two columns and is mirror-symmetric about the torus's equator, and
// no two holes of a column touch, so every grid point stays on the skin and the skin stays in
// one piece. Every diamond is one flat facet.
Mesh BuildLatticeTorus()
{
    const int columns = 48, rows = 20;
    const double majorR = 4.75, tubeR = 3.25, sunkR = 2.8, shrink = 0.78;
    Mesh mesh;
    mesh.name = "Scene11Model";
    mesh.recordWidth = 9;
    auto u = [&](double i) { return 2 * Pi * i / columns; };
    auto v = [&](double j) { return 2 * Pi * j / rows; };
    std::map<std::pair<int, int>, int> gridPoint;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            if ((i + j) % 2 == 0) gridPoint[{i, j}] = mesh.AddPosition(TorusPoint(majorR, tubeR, u(i), v(j)));
        }
    }
    auto point = [&](int i, int j) { return gridPoint.at({(i + columns) % columns, (j + rows) % rows}); };
    auto isHole = [&](int i, int j) {
        static const int evenColumnHoles[] = {1, 7, 13, 19};  // rows of holes where i is even
        static const int oddColumnHoles[] = {4, 10, 16};      // and where i is odd
        if (i % 2 == 0) return std::find(std::begin(evenColumnHoles), std::end(evenColumnHoles), j) != std::end(evenColumnHoles);
        return std::find(std::begin(oddColumnHoles), std::end(oddColumnHoles), j) != std::end(oddColumnHoles);
    };
    auto addDiamond = [&](int left, int bottom, int right, int top, Vec3 outward) {
        // Corners left, bottom, right, top run counter-clockwise seen from outside the tube.
        Vec3 n = TriangleNormal(mesh.positions[left], mesh.positions[bottom], mesh.positions[right]) +
                 TriangleNormal(mesh.positions[left], mesh.positions[right], mesh.positions[top]);
        if (Dot(n, outward) < 0) n = n * -1.0;
        int facet = mesh.AddNormal(n);
        AddTriangleFacing(mesh, {left, bottom, right}, {facet, facet, facet}, n);
        AddTriangleFacing(mesh, {left, right, top}, {facet, facet, facet}, n);
    };
    std::vector<std::pair<int, int>> holes;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            if ((i + j) % 2 == 0) continue;  // diamonds sit between the grid points
            if (isHole(i, j)) {
                holes.push_back({i, j});
                continue;
            }
            addDiamond(point(i - 1, j), point(i, j - 1), point(i + 1, j), point(i, j + 1), TorusNormal(u(i), v(j)));
        }
    }
    for (auto [i, j] : holes) {
        auto sunk = [&](double di, double dj) {
            return mesh.AddPosition(TorusPoint(majorR, sunkR, u(i + di * shrink), v(j + dj * shrink)));
        };
        addDiamond(sunk(-1, 0), sunk(0, -1), sunk(1, 0), sunk(0, 1), TorusNormal(u(i), v(j)));
    }
    FitToHalfExtents(mesh, {8.0, 7.6199, 3.2494});
    return mesh;
}

// A plump heart: the classic heart surface (x² + 9/4 y² + z² - 1)³ = x² z³ + 9/80 y² z³, met by
// rays from a point inside it along the directions of a 16 by 12 globe whose poles land on the
// cleft and the tip. Normals follow the surface's gradient; at the two poles, where the surface
// comes to a point, each face keeps its own normal.
Mesh BuildHeart()
{
    const int around = 16, rings = 12;
    auto f = [](Vec3 p) {  // p in the surface's own axes: x across, y front to back, z up
        double a = p.x * p.x + 2.25 * p.y * p.y + p.z * p.z - 1;
        double z3 = p.z * p.z * p.z;
        return a * a * a - p.x * p.x * z3 - 0.1125 * p.y * p.y * z3;
    };
    auto gradient = [&](Vec3 p) {
        const double h = 1e-6;
        return Vec3{f(p + Vec3{h, 0, 0}) - f(p - Vec3{h, 0, 0}), f(p + Vec3{0, h, 0}) - f(p - Vec3{0, h, 0}),
                    f(p + Vec3{0, 0, h}) - f(p - Vec3{0, 0, h})};
    };
    const Vec3 inside{0, 0, 0.05};
    auto surface = [&](Vec3 dir) {
        double lo = 0, hi = 0;
        while (f(inside + dir * (hi + 0.01)) < 0) hi += 0.01;
        hi += 0.01;
        lo = hi - 0.01;
        for (int step = 0; step < 60; ++step) {
            double mid = (lo + hi) / 2;
            (f(inside + dir * mid) < 0 ? lo : hi) = mid;
        }
        return inside + dir * lo;
    };
    // Heart axes to model axes: across stays x, up becomes y, front to back becomes z.
    auto toModel = [](Vec3 p) { return Vec3{p.x, p.z, p.y}; };
    Mesh mesh;
    mesh.name = "Scene13ModelA";
    mesh.recordWidth = 6;
    int top = mesh.AddPosition(toModel(surface({0, 0, 1})));
    int bottom = mesh.AddPosition(toModel(surface({0, 0, -1})));
    std::vector<int> grid;
    for (int k = 1; k <= rings; ++k) {
        double polar = Pi * k / (rings + 1);
        for (int l = 0; l < around; ++l) {
            double azimuth = 2 * Pi * (l + 0.5) / around;
            Vec3 p = surface({std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)});
            int index = mesh.AddPosition(toModel(p));
            int normal = mesh.AddNormal(toModel(gradient(p)));
            if (index != normal + 2) throw std::logic_error("heart tables out of step");
            grid.push_back(index);
        }
    }
    auto at = [&](int k, int l) { return grid[(k - 1) * around + (l % around)]; };
    auto normalOf = [&](int position) { return position - 2; };
    auto outwardOf = [&](std::array<int, 3> p) {
        return mesh.positions[p[0]] + mesh.positions[p[1]] + mesh.positions[p[2]] - toModel(inside) * 3.0;
    };
    for (int l = 0; l < around; ++l) {
        std::array<int, 3> cap{top, at(1, l), at(1, l + 1)};
        Vec3 n = TriangleNormal(mesh.positions[cap[0]], mesh.positions[cap[1]], mesh.positions[cap[2]]);
        if (Dot(n, outwardOf(cap)) < 0) n = n * -1.0;
        AddTriangleFacing(mesh, cap, {mesh.AddNormal(n), normalOf(cap[1]), normalOf(cap[2])}, n);
    }
    for (int k = 1; k < rings; ++k) {
        for (int l = 0; l < around; ++l) {
            int a = at(k, l), b = at(k, l + 1), c = at(k + 1, l + 1), d = at(k + 1, l);
            AddTriangleFacing(mesh, {a, b, c}, {normalOf(a), normalOf(b), normalOf(c)}, outwardOf({a, b, c}));
            AddTriangleFacing(mesh, {a, c, d}, {normalOf(a), normalOf(c), normalOf(d)}, outwardOf({a, c, d}));
        }
    }
    for (int l = 0; l < around; ++l) {
        std::array<int, 3> cap{bottom, at(rings, l + 1), at(rings, l)};
        Vec3 n = TriangleNormal(mesh.positions[cap[0]], mesh.positions[cap[1]], mesh.positions[cap[2]]);
        if (Dot(n, outwardOf(cap)) < 0) n = n * -1.0;
        AddTriangleFacing(mesh, cap, {mesh.AddNormal(n), normalOf(cap[1]), normalOf(cap[2])}, n);
    }
    FitToHalfExtents(mesh, {4.5, 3.8102, 2.3016});
    return mesh;
}
