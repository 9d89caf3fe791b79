// Arbitrary meshes (valid indices only) and planes into the splitting core. Any crash,
// sanitizer report, failed request on valid input, NaN or infinity in an output, or
// inconsistent output aborts, and so does a split whose two sides, gathered at once, differ
// from a plain split's. Three modes by the first byte: a whole split, the ear clipper
// alone, and the cap-loop chaining against its plain definition.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "splitting/core/MeshSplitterBase.h"
#include "splitting/core/SortedLoop.h"
#include "splitting/core/Triangulator.h"
#include "ReferenceSortCaps.h"

using namespace Orvan::Splitting;

namespace {

// Turns the fuzz input into values. Reading past the end yields zeros instead of failing, so
// fixed-count loops always finish on a short input. Loops that run until the data is used up must
// test Done(), because Byte() never signals the end.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int16_t Short() { return static_cast<int16_t>(Byte() | Byte() << 8); }
    // Coordinates on a coarse grid most of the time (coincident and on-plane points), else fine.
    float Coord() {
        // Each coordinate costs three bytes. An odd kind gives half steps from -4 to 4 (v = -13
        // leaves -4, so -2.0), which makes equal points common. An even kind gives roughly -32.9
        // to 32.9.
        const uint8_t kind = Byte();
        const int16_t v = Short();
        return kind & 1 ? static_cast<float>(v % 9) * 0.5f : static_cast<float>(v) / 997.0f;
    }
    float Unit() { return static_cast<float>(Byte()) / 255.0f; }
    bool Done() const { return at >= size; }
};

// Aborting is what makes libFuzzer count a broken rule as a crash and keep the input that caused
// it.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_splitting: %s\n", what);
    std::abort();
}

void CheckFinite(float v, const char* what) {
    if (!std::isfinite(v)) Fail(what);
}

// Checks one side of a cut against the source mesh m. A channel must have one entry per output
// vertex if the source had it, and be empty if it did not.
void CheckOutput(const MeshData& d, const MeshSnapshot& m) {
    const size_t n = d.vertices.size();
    auto sized = [n](size_t size, bool present) { return present ? size == n : size == 0; };
    if (!sized(d.normals.size(), !m.normals.empty()) || !sized(d.tangents.size(), !m.tangents.empty()) || !sized(d.uv.size(), !m.uv.empty()) ||
        !sized(d.uv2.size(), !m.uv2.empty()) || !sized(d.colors.size(), !m.colors.empty()) || !sized(d.boneWeights.size(), !m.boneWeights.empty()))
        Fail("a channel does not match the vertices");
    for (const Vector3& v : d.vertices) { CheckFinite(v.x, "position"); CheckFinite(v.y, "position"); CheckFinite(v.z, "position"); }
    for (const Vector3& v : d.normals) { CheckFinite(v.x, "normal"); CheckFinite(v.y, "normal"); CheckFinite(v.z, "normal"); }
    for (const Vector4& v : d.tangents) { CheckFinite(v.x, "tangent"); CheckFinite(v.y, "tangent"); CheckFinite(v.z, "tangent"); CheckFinite(v.w, "tangent"); }
    for (const Vector2& v : d.uv) { CheckFinite(v.x, "uv"); CheckFinite(v.y, "uv"); }
    for (const Vector2& v : d.uv2) { CheckFinite(v.x, "uv2"); CheckFinite(v.y, "uv2"); }
    for (const Color& c : d.colors) { CheckFinite(c.r, "colour"); CheckFinite(c.g, "colour"); CheckFinite(c.b, "colour"); CheckFinite(c.a, "colour"); }
    // Source vertices keep their weights as given (in [0, 1] here); merged ones are normalised.
    for (const BoneWeight& w : d.boneWeights)
        for (int k = 0; k < 4; ++k) {
            CheckFinite(w.Weight(k), "bone weight");
            // The small margin above 1 allows for rounding when merged weights are normalised.
            if (w.Weight(k) < 0.0f || w.Weight(k) > 1.0f + 1e-5f) Fail("bone weight outside [0, 1]");
        }
    int64_t indices = 0, listed = 0;
    // Marks each vertex that some triangle names, so the last loop can reject vertices carried
    // into the output for nothing.
    std::vector<uint8_t> used(n, 0);
    for (const auto& list : d.trianglesSubmeshes) {
        if (list.empty() || list.size() % 3) Fail("a submesh is empty or not whole triangles");
        for (int32_t i : list) {
            if (i < 0 || static_cast<size_t>(i) >= n) Fail("index out of range");
            used[static_cast<size_t>(i)] = 1;
        }
        indices += static_cast<int64_t>(list.size());
    }
    // Both totals count indices, not triangles: a side with two triangles must list 6.
    for (int32_t c : d.unfilteredSubmeshes) listed += c;
    if (indices != listed) Fail("count list does not match the triangles");
    for (uint8_t u : used)
        if (!u) Fail("an output vertex is not used");
}

template <typename T>
bool SameBytes(const Array<T>& a, const Array<T>& b) {
    // Compares bits, not values, so 0.0 and -0.0 differ. The size test comes first to keep memcmp
    // inside both arrays, and the empty test keeps a possibly null data() away from it.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameArrays(const MeshData& a, const MeshData& b) {
    // The list counts must agree before the loop below may index b with a's positions.
    if (a.trianglesSubmeshes.size() != b.trianglesSubmeshes.size() || a.unfilteredSubmeshes != b.unfilteredSubmeshes) return false;
    for (size_t i = 0; i < a.trianglesSubmeshes.size(); ++i)
        if (!SameBytes(a.trianglesSubmeshes[i], b.trianglesSubmeshes[i])) return false;
    return SameBytes(a.vertices, b.vertices) && SameBytes(a.normals, b.normals) && SameBytes(a.tangents, b.tangents) && SameBytes(a.uv, b.uv) &&
           SameBytes(a.uv2, b.uv2) && SameBytes(a.colors, b.colors) && SameBytes(a.boneWeights, b.boneWeights);
}

// Builds a mesh of 3 to 64 vertices, a plane and an optional transform, then splits it twice with
// the same splitter. The bits of `channels` choose the optional vertex channels (1 to 32), the
// transform (64) and the comparison with a plain splitter (128).
void FuzzSplit(Reader& r) {
    MeshSnapshot m;
    const int n = 3 + r.Byte() % 62;
    const uint8_t channels = r.Byte();
    for (int i = 0; i < n; ++i) m.vertices.push_back({r.Coord(), r.Coord(), r.Coord()});
    for (int i = 0; i < n; ++i) {
        if (channels & 1) m.normals.push_back({r.Coord(), r.Coord(), r.Coord()});
        if (channels & 2) m.tangents.push_back({r.Coord(), r.Coord(), r.Coord(), r.Byte() & 1 ? 1.0f : -1.0f});
        if (channels & 4) m.uv.push_back({r.Unit(), r.Unit()});
        if (channels & 8) m.uv2.push_back({r.Unit(), r.Unit()});
        if (channels & 16) m.colors.push_back({r.Unit(), r.Unit(), r.Unit(), r.Unit()});
        if (channels & 32) {
            BoneWeight w{};
            // Bones stay in 0 to 5 to match the six bind poses below. The four weights are not
            // made to add up to 1.
            for (int k = 0; k < 4; ++k) w.Set(k, r.Byte() % 6, r.Byte() % 3 ? r.Unit() : 0.0f);  // repeated bones and zero weights
            m.boneWeights.push_back(w);
        }
    }
    if (channels & 32) m.bindPoses.assign(6, Matrix4x4::Identity());
    const int submeshes = 1 + r.Byte() % 3;
    m.subMeshes.resize(static_cast<size_t>(submeshes));
    // Four bytes make a triangle: one picks the submesh, three the corners. Corners may repeat and
    // a submesh may stay empty. The modulo keeps indices valid, and the loop ends once a list
    // passes 1200 indices, that is at 401 triangles.
    while (!r.Done()) {
        const uint8_t s = r.Byte();
        Array<int32_t>& list = m.subMeshes[s % static_cast<size_t>(submeshes)];
        for (int k = 0; k < 3; ++k) list.push_back(r.Byte() % n);
        if (list.size() > 3 * 400) break;
    }
    // A plane through the vertices' region; the point may sit on the grid.
    Reader p{r.data, std::min<size_t>(r.size, 64), 1};
    // p rereads the input from its second byte, so the plane shares its bytes with the vertex
    // count, the channels and the first vertices. It therefore does not depend on how many
    // triangles follow.
    Vector3 normal{p.Coord(), p.Coord(), p.Coord()};
    // Three zero coordinates give no direction, so the plane falls back to facing up.
    if (!(SqrMagnitude(normal) > 0.0f)) normal = {0, 1, 0};
    const PointPlane plane({p.Coord(), p.Coord(), p.Coord()}, normal);
    const bool transformed = channels & 64;
    const Quaternion rotation = AngleAxisRadians(p.Unit() * 6.3f, Vector3{0.6f, 0.0f, 0.8f});
    // Scales lie between 0.5 and 1.5 on each axis, often unequal but never zero or mirrored, so
    // the matrix can be inverted. The rotation axis above has unit length (0.36 + 0.64 = 1).
    const Matrix4x4 toWorld = transformed ? TRS({p.Coord(), p.Coord(), p.Coord()}, rotation, {0.5f + p.Unit(), 0.5f + p.Unit(), 0.5f + p.Unit()}) : Matrix4x4::Identity();

    // The corners are drawn independently, so the minimum may exceed the maximum.
    const Vector2 capMin{p.Unit(), p.Unit()}, capMax{p.Unit(), p.Unit()};
    MeshSplitterBase splitter(capMin, capMax);
    // With the top bit, the two sides are gathered at once, and must match a plain splitter's.
    const bool atOnce = channels & 128;
    if (atOnce) splitter.ParallelSidesFrom = 0;
    MeshSplitterBase plain(capMin, capMax);
    for (int round = 0; round < 2; ++round) {  // the second round reuses scratch and recycled outputs
        splitter.AllocateMemory(m, toWorld, transformed ? rotation : Quaternion::Identity(), plane);
        SplitOutcome out = splitter.ComputeSplit();
        // Only a failure aborts; a plane that misses the mesh is a valid outcome.
        if (out.status == SplitOutcome::Status::Failed) Fail(out.error.c_str());
        if (atOnce) {
            plain.AllocateMemory(m, toWorld, transformed ? rotation : Quaternion::Identity(), plane);
            const SplitOutcome want = plain.ComputeSplit();
            // The status is compared first, so want.data is read only when both splitters ended
            // alike. `plain` is never handed its outputs back, so the second round also compares
            // reused memory with fresh.
            if (want.status != out.status || (out.data && (!SameArrays(out.data->posMeshData, want.data->posMeshData) ||
                                                           !SameArrays(out.data->negMeshData, want.data->negMeshData))))
                Fail("the sides gathered at once differ from the plain split");
        }
        if (out.status == SplitOutcome::Status::Cut) {
            CheckOutput(out.data->posMeshData, m);
            CheckOutput(out.data->negMeshData, m);
            // Recycling moves the outputs away, so it must follow every check that reads them.
            splitter.Recycle(std::move(*out.data));
        }
    }
}

// Feeds up to 200 unfiltered points, which may coincide, cross or number fewer than three. Only
// the form of the result is checked: whole triangles, valid indices and at most as many triangles
// as points.
void FuzzTriangulator(Reader& r) {
    std::vector<Vector2> points;
    while (!r.Done() && points.size() < 200) points.push_back({r.Coord(), r.Coord()});
    const std::vector<int32_t> tris = Triangulator::TriangulatePolygon(points);
    if (tris.size() % 3 || tris.size() > 3 * points.size()) Fail("triangulator output size");
    for (int32_t i : tris)
        if (i < 0 || static_cast<size_t>(i) >= points.size()) Fail("triangulator index out of range");
}

using Testing::ReferenceSortCaps;

void FuzzSortCaps(Reader& r) {
    // Segments between a few points (so that many chain), with optional tiny offsets.
    std::vector<Vector3> points;
    const int count = 2 + r.Byte() % 12;
    // Points lie on a 5 by 5 grid at height 0, so different entries can be the same point.
    for (int i = 0; i < count; ++i) points.push_back({static_cast<float>(r.Byte() % 5), 0, static_cast<float>(r.Byte() % 5)});
    FList<VertexEdge> edges;
    while (!r.Done() && edges.Count < 120) {
        Vector3 a = points[r.Byte() % static_cast<size_t>(count)], b = points[r.Byte() % static_cast<size_t>(count)];
        const uint8_t jitter = r.Byte();
        // The offsets make ends that almost meet: a jitter of 0x31 moves a.x by 3 * 4e-7 = 1.2e-6
        // and leaves b alone. The segment's position in the list becomes its index, which the
        // comparison below relies on.
        if (jitter & 1) a.x += 4e-7f * static_cast<float>(jitter >> 4);
        if (jitter & 2) b.z -= 3e-6f;
        edges.Add(VertexEdge(a, b, edges.Count));
    }
    MeshSplitterBase s;
    const auto expected = ReferenceSortCaps(edges);
    FList<VertexEdge> work = edges;
    const auto got = s.SortCaps(work);
    if (got.size() != expected.size()) Fail("SortCaps: loop count differs from the definition");
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].size() != expected[i].size()) Fail("SortCaps: loop length differs from the definition");
        // Comparing indices instead of coordinates also tells apart segments that lie on top of
        // each other.
        for (size_t j = 0; j < got[i].size(); ++j)
            if (got[i][j].OriginalIndex != expected[i][j].OriginalIndex) Fail("SortCaps: segment order differs from the definition");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte only picks the mode (7 % 3 = 1 runs the triangulator), so reading starts at
    // the second.
    Reader r{data, size, 1};
    switch (data[0] % 3) {
        case 0: FuzzSplit(r); break;
        case 1: FuzzTriangulator(r); break;
        default: FuzzSortCaps(r); break;
    }
    return 0;
}
