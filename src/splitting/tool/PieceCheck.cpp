/*
 * Decides whether the two sides of a cut form proper solids. Measure welds vertices by position,
 * sums a signed volume and looks for edges without a partner. CheckPieces first looks for
 * non-finite values, then measures the input, and only if that is a closed solid does it hold the
 * pieces to closedness, volume and their sum. The first problem found is returned as text.
 */
#include "splitting/tool/PieceCheck.h"

#include <cmath>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace Orvan::Splitting::Tool {

namespace {

template <class Lists>
Solid MeasureTriangles(const Array<Vector3>& vertices, const Lists& lists) {
    std::map<std::tuple<float, float, float>, int> ids;
    std::vector<int> id(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3 p = vertices[i];
        // Corners that differ only in normal or texture coordinate get one id. Without this, a
        // cube with 24 vertices would look open along its edges.
        id[i] = ids.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<int>(ids.size())).first->second;
    }
    Solid solid;
    std::map<std::pair<int, int>, int> edges;  // directed edge to how often it is used
    for (const auto& list : lists) {
        for (size_t j = 0; j + 2 < list.size(); j += 3) {
            const size_t ia = static_cast<size_t>(list[j]), ib = static_cast<size_t>(list[j + 1]), ic = static_cast<size_t>(list[j + 2]);
            const Vector3 a = vertices[ia], b = vertices[ib], c = vertices[ic];
            // Signed volume of the tetrahedron between the origin and the triangle, a·(b×c)/6.
            // Corners (1,0,0), (0,1,0), (0,0,1) give 1/6. Over a closed mesh the parts outside
            // cancel, wherever the origin lies.
            solid.volume += (static_cast<double>(a.x) * (static_cast<double>(b.y) * c.z - static_cast<double>(b.z) * c.y) +
                             static_cast<double>(a.y) * (static_cast<double>(b.z) * c.x - static_cast<double>(b.x) * c.z) +
                             static_cast<double>(a.z) * (static_cast<double>(b.x) * c.y - static_cast<double>(b.y) * c.x)) /
                            6.0;
            const int u = id[ia], v = id[ib], w = id[ic];
            if (u == v || v == w || w == u) continue;  // collapsed: no area, no edges
            ++edges[{u, v}];
            ++edges[{v, w}];
            ++edges[{w, u}];
        }
    }
    solid.closed = true;
    // Neighbours with the same winding run along their shared edge in opposite directions. A count
    // of 2 one way means a flipped neighbour or an extra triangle.
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) {
            solid.closed = false;
            std::ostringstream text;
            text << "an edge used " << count << " times one way and " << (back == edges.end() ? 0 : back->second)
                 << " times the other";
            solid.firstOpenEdge = text.str();
            break;
        }
    }
    return solid;
}

// CheckPieces calls this before measuring the pieces, because a NaN coordinate would break the
// ordering of the map in MeasureTriangles.
std::string NonFinite(const MeshData& piece) {
    for (const Vector3& v : piece.vertices) {
        if (!IsFinite(v)) return "a vertex is not finite";
    }
    for (const Vector3& n : piece.normals) {
        if (!IsFinite(n)) return "a normal is not finite";
    }
    return {};
}

}  // namespace

Solid Measure(const MeshData& mesh) { return MeasureTriangles(mesh.vertices, mesh.trianglesSubmeshes); }
Solid Measure(const MeshSnapshot& mesh) { return MeasureTriangles(mesh.vertices, mesh.subMeshes); }

std::string CheckPieces(const MeshSnapshot& input, const MeshData& pos, const MeshData& neg) {
    for (const auto& [name, piece] : {std::pair<const char*, const MeshData*>{"--pos", &pos}, {"--neg", &neg}}) {
        if (std::string bad = NonFinite(*piece); !bad.empty()) return std::string("the ") + name + " piece: " + bad;
    }
    const Solid whole = Measure(input);
    if (!whole.closed || !(whole.volume > 0)) return {};  // an open or inside-out input promises nothing more
    const Solid a = Measure(pos), b = Measure(neg);
    for (const auto& [name, piece] : {std::pair<const char*, const Solid*>{"--pos", &a}, {"--neg", &b}}) {
        if (!piece->closed) return std::string("the ") + name + " piece of a closed mesh is not closed (" + piece->firstOpenEdge + ")";
        // Below rounding noise of the whole: a flat piece, the plane only touched a face or an edge.
        if (!(piece->volume > 1e-12 * whole.volume)) {
            std::ostringstream text;
            text << "the " << name << " piece has a volume of " << piece->volume << " (nothing, or inside out)";
            return text.str();
        }
    }
    // The pieces share the cut; together they hold what the input held.
    const double total = a.volume + b.volume;
    // Allows a thousandth of the whole: for a volume of 8, the total may be off by 0.008. The
    // negated comparison also makes a NaN total fail.
    if (!(std::fabs(total - whole.volume) <= 1e-3 * whole.volume)) {
        std::ostringstream text;
        text << "the pieces hold a volume of " << total << " where the mesh holds " << whole.volume;
        return text.str();
    }
    return {};
}

}  // namespace Orvan::Splitting::Tool
