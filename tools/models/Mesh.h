// Mesh — the generator's working form of a model: double-precision tables and face records that
// the builders fill, then fit to the model's box, compact and print as a C++ source of tables.
// Depends on the standard library only.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
struct Vec2 {
    double s = 0, t = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline Vec3 operator*(double k, Vec3 a) { return a * k; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalize(Vec3 a)
{
    double len = Length(a);
    return len > 0 ? a * (1.0 / len) : Vec3{0, 0, 1};
}
// Normal of the triangle a, b, c by the right-hand rule (counter-clockwise seen from its tip).
inline Vec3 TriangleNormal(Vec3 a, Vec3 b, Vec3 c) { return Normalize(Cross(b - a, c - a)); }

struct Mesh {
    std::string name;
    int recordWidth = 9;
    bool hasTexCoords = false;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> texCoords;
    // Per face: positions of corners 0..2, normals of corners 0..2, texture coordinates 0..2.
    std::vector<std::array<int, 9>> faces;

    int AddPosition(Vec3 p)
    {
        positions.push_back(p);
        return int(positions.size()) - 1;
    }
    int AddNormal(Vec3 n)
    {
        normals.push_back(Normalize(n));
        return int(normals.size()) - 1;
    }
    int AddTexCoord(Vec2 t)
    {
        texCoords.push_back(t);
        return int(texCoords.size()) - 1;
    }
    void AddFace(int p0, int p1, int p2, int n0, int n1, int n2, int t0 = 0, int t1 = 1, int t2 = 2)
    {
        faces.push_back({p0, p1, p2, n0, n1, n2, t0, t1, t2});
    }
};

// Moves the mesh so that its bounding box is centred on the origin and scales each axis so
// that the box's half-extents are exactly the given ones; normals follow the inverse transpose.
void FitToHalfExtents(Mesh& mesh, Vec3 halfExtents);

// Merges normals that are equal as 32-bit floats, so that a table holds each direction once.
void MergeEqualNormals(Mesh& mesh);

// Drops table entries that no face uses and renumbers the faces.
void DropUnusedEntries(Mesh& mesh);

// The C++ source that defines `extern const Model <name>` from the mesh's tables.
std::string ModelSource(const Mesh& mesh, const std::string& banner);
