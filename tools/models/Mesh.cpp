// Mesh — fitting, compacting and printing the generator's meshes.
// Depends on the standard library only.
#include "Mesh.h"

#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>

// Centres the bounding box, then scales each axis by twice the half-extent over the box width. For
// example, x spanning 1..3 with half-extent 2 gives centre 2 and scale 2, so x = 3 becomes 2.
void FitToHalfExtents(Mesh& mesh, Vec3 halfExtents)
{
    // The extreme starting values let the first position replace both corners of the box.
    Vec3 lo{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::max()};
    Vec3 hi = lo * -1.0;
    for (const Vec3& p : mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Vec3 centre = (lo + hi) * 0.5;
    Vec3 scale{2 * halfExtents.x / (hi.x - lo.x), 2 * halfExtents.y / (hi.y - lo.y),
               2 * halfExtents.z / (hi.z - lo.z)};
    // How far the fit moved and stretched the built shape, for the generator's log.
    std::fprintf(stderr, "%s: centred by moving (%.4g, %.4g, %.4g), then scaled by (%.4f, %.4f, %.4f)\n",
                 mesh.name.c_str(), -centre.x, -centre.y, -centre.z, scale.x, scale.y, scale.z);
    for (Vec3& p : mesh.positions) {
        p = {(p.x - centre.x) * scale.x, (p.y - centre.y) * scale.y, (p.z - centre.z) * scale.z};
    }
    // Dividing each normal by the axis scale applies the inverse transpose of the diagonal scale.
    // Normalising afterwards restores unit length.
    for (Vec3& n : mesh.normals) {
        n = Normalize({n.x / scale.x, n.y / scale.y, n.z / scale.z});
    }
}

// Normals are keyed by their float-rounded components, and the first double value seen for each
// key is the one kept. For example, normals {A, B, A'}, with A' equal to A as floats, become {A,
// B}, and the renumber table is {0, 1, 0}.
void MergeEqualNormals(Mesh& mesh)
{
    std::map<std::tuple<float, float, float>, int> seen;
    std::vector<Vec3> merged;
    std::vector<int> renumber(mesh.normals.size());
    for (size_t i = 0; i < mesh.normals.size(); ++i) {
        const Vec3& n = mesh.normals[i];
        auto key = std::make_tuple(float(n.x), float(n.y), float(n.z));
        auto found = seen.find(key);
        if (found == seen.end()) {
            found = seen.emplace(key, int(merged.size())).first;
            merged.push_back(n);
        }
        renumber[i] = found->second;
    }
    for (auto& face : mesh.faces) {
        // Columns 3 to 5 of each face record hold its corner normal indices.
        for (int c = 3; c < 6; ++c) face[c] = renumber[face[c]];
    }
    mesh.normals = merged;
}

namespace {

// Keeps only the entries that faces reference in columns first to first + 2. They are stored in
// the order of first use, and -1 marks an entry not yet seen. For example, a four-entry table used
// as 2, 0, 2 becomes {t2, t0}, and those indices become 0, 1, 0.
template <class T>
void DropUnused(std::vector<T>& table, std::vector<std::array<int, 9>>& faces, int first)
{
    std::vector<int> renumber(table.size(), -1);
    std::vector<T> kept;
    for (auto& face : faces) {
        for (int c = first; c < first + 3; ++c) {
            int& index = face[c];
            if (renumber[index] < 0) {
                renumber[index] = int(kept.size());
                kept.push_back(table[index]);
            }
            index = renumber[index];
        }
    }
    table = kept;
}

// Appends numbers to a source text, a fixed count per line.
class NumberLines {
public:
    // Holds a reference to out, so out must outlive this object.
    NumberLines(std::string& out, int perLine) : out(out), perLine(perLine) {}
    void Add(const char* text)
    {
        // Each entry is indented at the start of a line and separated from the previous one by a
        // space. Every entry, including the last, ends with a comma.
        out += column == 0 ? "    " : " ";
        out += text;
        out += ',';
        if (++column == perLine) {
            out += '\n';
            column = 0;
        }
    }
    void Finish()
    {
        // A partly filled last line still needs its newline.
        if (column != 0) out += '\n';
    }

private:
    std::string& out;
    int perLine;
    int column = 0;
};

void AppendFloats(std::string& out, const char* name, const std::vector<double>& values)
{
    out += "const float ";
    out += name;
    out += "[] = {\n";
    NumberLines lines(out, 8);
    char text[32];
    for (double v : values) {
        // Rounding to float first and printing nine significant digits reproduces exactly the
        // float value.
        std::snprintf(text, sizeof text, "%.9gf", double(float(v)));
        // "1f" is not a float literal; keep integral values readable as floats.
        std::string s = text;
        // For example, 1.0 prints as "1f" and becomes "1.0f".
        if (s.find_first_of(".e") == std::string::npos) s.insert(s.size() - 1, ".0");
        lines.Add(s.c_str());
    }
    lines.Finish();
    out += "};\n";
}

}  // namespace

void DropUnusedEntries(Mesh& mesh)
{
    // Positions in the order faces first use them keeps neighbouring corners close in memory.
    DropUnused(mesh.positions, mesh.faces, 0);
    DropUnused(mesh.normals, mesh.faces, 3);
    // Columns 6 to 8 are compacted only when the mesh has texture coordinates.
    if (mesh.hasTexCoords) DropUnused(mesh.texCoords, mesh.faces, 6);
}

std::string ModelSource(const Mesh& mesh, const std::string& banner)
{
    // Only the first recordWidth columns of each face are checked and printed. Each index must fit
    // the int16_t table written below.
    if (mesh.recordWidth != 9 && mesh.recordWidth != 6) throw std::runtime_error("bad record width");
    for (const auto& face : mesh.faces) {
        for (int c = 0; c < mesh.recordWidth; ++c) {
            if (face[c] < 0 || face[c] > 32767) throw std::runtime_error(mesh.name + ": index out of range");
        }
    }
    std::string out = banner;
    out += "#include \"Models.h\"\n\nnamespace {\n\n";
    out += "const int16_t faces[] = {\n";
    {
        // Eighteen values per line is two records of width 9 or three of width 6.
        NumberLines lines(out, 18);
        char text[16];
        for (const auto& face : mesh.faces) {
            for (int c = 0; c < mesh.recordWidth; ++c) {
                std::snprintf(text, sizeof text, "%d", face[c]);
                lines.Add(text);
            }
        }
        lines.Finish();
    }
    out += "};\n";
    std::vector<double> values;
    for (const Vec3& p : mesh.positions) values.insert(values.end(), {p.x, p.y, p.z});
    AppendFloats(out, "positions", values);
    values.clear();
    for (const Vec3& n : mesh.normals) values.insert(values.end(), {n.x, n.y, n.z});
    AppendFloats(out, "normals", values);
    if (mesh.hasTexCoords) {
        values.clear();
        for (const Vec2& t : mesh.texCoords) values.insert(values.end(), {t.s, t.t});
        AppendFloats(out, "texCoords", values);
    }
    out += "\n}  // namespace\n\n";
    char tail[512];
    // The counts are entries, not floats: positions and normals have three floats each, and
    // texture coordinates have two.
    std::snprintf(tail, sizeof tail,
                  "extern const Model %s = {faces, %d, %d, positions, %d, normals, %d, %s, %d};\n",
                  mesh.name.c_str(), int(mesh.faces.size()), mesh.recordWidth, int(mesh.positions.size()),
                  int(mesh.normals.size()), mesh.hasTexCoords ? "texCoords" : "nullptr",
                  mesh.hasTexCoords ? int(mesh.texCoords.size()) : 0);
    out += tail;
    return out;
}
