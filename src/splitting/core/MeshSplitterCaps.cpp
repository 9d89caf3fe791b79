// Cap building: chain the cut segments into loops, lay them flat, give them planar texture
// coordinates, triangulate them and add one cap per side.

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "splitting/core/MeshSplitterBase.h"
#include "splitting/core/SortedLoop.h"

namespace Orvan::Splitting {

void MeshSplitterBase::CreateCaps(FList<VertexEdge>& capEdges, Vector3 normal) {
    const int amountOfEdges = capEdges.Count;
    if (amountOfEdges <= 2) return;
    const std::vector<std::vector<VertexEdge>> loops = SortCaps(capEdges);
    const std::vector<std::vector<Vector2>> flat = ToFlatPoints(loops);
    const std::vector<Vector2> uv = CalculateUVCoordinates(amountOfEdges, flat);
    const std::vector<std::vector<int32_t>> tris = TriangulateCapsWithHoles(flat);
    _work.capLoopCount = static_cast<int>(loops.size());

    // Room for both sides' copies at once, so the lists grow at most once here.
    int points = 0, capIndices = 0;
    for (size_t i = 0; i < loops.size(); ++i) {
        points += static_cast<int>(loops[i].size());
        capIndices += static_cast<int>(tris[i].size());
    }
    _work.verticesNew.GrowIfNeeded(2 * points);
    if (HasNormals()) _work.normalsNew.GrowIfNeeded(2 * points);
    if (HasTangents()) _work.tangentsNew.GrowIfNeeded(2 * points);
    if (HasUVs()) _work.uvsNew.GrowIfNeeded(2 * points);
    if (HasUV2s()) _work.uv2sNew.GrowIfNeeded(2 * points);
    if (HasColors()) _work.colorsNew.GrowIfNeeded(2 * points);
    if (HasBoneWeights()) _work.boneWeightsNew.GrowIfNeeded(2 * points);
    _work.trisPos.GrowIfNeeded(capIndices);
    _work.trisNeg.GrowIfNeeded(capIndices);

    // Each side gets its own copies of the loop points, loop after loop; a loop's triangle
    // indices count from its first point (reaching into its holes' points when it has any).
    // Positive piece: its cap faces -normal, the triangulation as it comes.
    const int startPos = _work.trisPos.Count;
    const int basePos = _work.originalVerticesCount + _work.verticesNew.Count;
    for (size_t i = 0, o = 0; i < loops.size(); o += loops[i].size(), ++i)
        for (size_t j = 0; j < loops[i].size(); ++j) AddCapVertex(loops[i][j].OriginalIndex, -normal, uv[o + j]);
    for (size_t i = 0, o = 0; i < loops.size(); o += loops[i].size(), ++i)
        for (int32_t x : tris[i]) _work.trisPos.Add(PosIndex(basePos + static_cast<int>(o) + x));
    _work.subMeshesPos.push_back(_work.trisPos.Count - startPos);

    // Negative piece: faces +normal, every triangle turned over.
    const int startNeg = _work.trisNeg.Count;
    const int baseNeg = _work.originalVerticesCount + _work.verticesNew.Count;
    for (size_t i = 0, o = 0; i < loops.size(); o += loops[i].size(), ++i)
        for (size_t j = 0; j < loops[i].size(); ++j) AddCapVertex(loops[i][j].OriginalIndex, normal, uv[o + j]);
    for (size_t i = 0, o = 0; i < loops.size(); o += loops[i].size(), ++i)
        for (auto x = tris[i].rbegin(); x != tris[i].rend(); ++x) _work.trisNeg.Add(NegIndex(baseNeg + static_cast<int>(o) + *x));
    _work.subMeshesNeg.push_back(_work.trisNeg.Count - startNeg);
}

namespace {

// Points that TryAdd would join lie within 1e-6 of each other. Each end point is filed under
// every cell its 2e-6 box touches (cells of 2.5e-4: usually one, at most two per axis), so a
// query reads one cell.
constexpr float kCell = 2.5e-4f;
constexpr float kReach = 2e-6f;
constexpr double kMaxCell = 1e15;

int64_t CellOf(float x) {
    // Far-out points share cells; the distance test decides. Floor by hand: without SSE4.1,
    // std::floor is a slow sequence here.
    const double c = std::clamp(static_cast<double>(x) * (1.0 / kCell), -kMaxCell, kMaxCell);
    const int64_t i = static_cast<int64_t>(c);
    return i - (c < static_cast<double>(i));
}

uint64_t CellKey(int64_t x, int64_t y, int64_t z) {
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h ^ (h >> 29);
}

// Segment positions filed by cell: a chained hash table in flat arrays.
class CellIndex {
public:
    explicit CellIndex(int points) {
        const size_t size = std::bit_ceil(static_cast<size_t>(std::max(points, 8)) * 2);
        _head.assign(size, -1);
        _shift = 64 - std::countr_zero(size);
        _cell.reserve(static_cast<size_t>(points) + 8);
        _pos.reserve(static_cast<size_t>(points) + 8);
        _next.reserve(static_cast<size_t>(points) + 8);
    }
    void File(Vector3 p, int pos) {
        if (!IsFinite(p)) return;  // a non-finite point joins nothing
        const int64_t x0 = CellOf(p.x - kReach), x1 = CellOf(p.x + kReach);
        const int64_t y0 = CellOf(p.y - kReach), y1 = CellOf(p.y + kReach);
        const int64_t z0 = CellOf(p.z - kReach), z1 = CellOf(p.z + kReach);
        if (x0 == x1 && y0 == y1 && z0 == z1) {  // the usual case: one cell
            Add(CellKey(x0, y0, z0), pos);
            return;
        }
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t z = z0; z <= z1; ++z) Add(CellKey(x, y, z), pos);
    }
    void Add(uint64_t key, int pos) {
        const size_t slot = Slot(key);
        _cell.push_back(key);
        _pos.push_back(pos);
        _next.push_back(_head[slot]);
        _head[slot] = static_cast<int>(_pos.size() - 1);
    }
    template <typename Visit>
    void Query(Vector3 p, Visit&& visit) const {
        if (!IsFinite(p)) return;
        const uint64_t key = CellKey(CellOf(p.x), CellOf(p.y), CellOf(p.z));
        for (int e = _head[Slot(key)]; e >= 0; e = _next[static_cast<size_t>(e)])
            if (_cell[static_cast<size_t>(e)] == key) visit(_pos[static_cast<size_t>(e)]);
    }

private:
    size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> _shift); }
    std::vector<int> _head;
    int _shift;
    std::vector<uint64_t> _cell;
    std::vector<int> _pos;
    std::vector<int> _next;
};

}  // namespace

// The chaining is defined as passes over the remaining segments from the last to the first, each
// attaching every segment that fits an end of the chain at the moment it is visited, until a pass
// attaches nothing. Visiting all segments per pass is quadratic; instead, the next segment that a
// pass would attach is the highest-placed remaining one below the pass's position that fits one
// of the two ends now, and a spatial index of the end points finds it directly. Same loops, same
// segment order.
std::vector<std::vector<VertexEdge>> MeshSplitterBase::SortCaps(FList<VertexEdge>& capEdges) {
    const int k = capEdges.Count;
    const VertexEdge* e = capEdges.RawArray();
    CellIndex starts(k), ends(k);
    for (int i = 0; i < k; ++i) {
        starts.File(e[i].V1, i);
        ends.File(e[i].V2, i);
    }

    std::vector<uint8_t> removed(static_cast<size_t>(k), 0);
    int remaining = k;
    int top = k - 1;
    std::vector<SortedLoop> sortedLoops;
    while (remaining > 2) {
        while (removed[static_cast<size_t>(top)]) --top;
        SortedLoop loop(remaining, e[top]);
        removed[static_cast<size_t>(top)] = 1;
        --remaining;

        int limit = INT_MAX;
        bool attachedThisPass = false;
        for (;;) {
            const Vector3 tail = loop.Last().V2, head = loop.First().V1;
            int best = -1;
            starts.Query(tail, [&](int pos) {
                if (pos > best && pos < limit && !removed[static_cast<size_t>(pos)] && SqrMagnitude(e[pos].V1 - tail) < SqrErrorThreshold) best = pos;
            });
            ends.Query(head, [&](int pos) {
                if (pos > best && pos < limit && !removed[static_cast<size_t>(pos)] && SqrMagnitude(e[pos].V2 - head) < SqrErrorThreshold) best = pos;
            });
            if (best < 0) {
                if (!attachedThisPass) break;
                attachedThisPass = false;
                limit = INT_MAX;
                continue;
            }
            limit = best;
            if (!loop.TryAdd(e[best])) continue;  // only when the ring is full, which the capacity rules out
            removed[static_cast<size_t>(best)] = 1;
            --remaining;
            attachedThisPass = true;
        }
        if (loop.IsClosed()) sortedLoops.push_back(std::move(loop));
    }

    // What is left over (at most two segments) stays in capEdges, in order.
    VertexEdge* out = capEdges.RawArray();
    int kept = 0;
    for (int i = 0; i < k; ++i)
        if (!removed[static_cast<size_t>(i)]) out[kept++] = e[i];
    capEdges.Count = kept;
    return ConvertSortedLoopsToArrays(sortedLoops);
}

std::vector<std::vector<VertexEdge>> MeshSplitterBase::ConvertSortedLoopsToArrays(const std::vector<SortedLoop>& sortedLoops) {
    std::vector<std::vector<VertexEdge>> out;
    out.reserve(sortedLoops.size());
    for (const SortedLoop& l : sortedLoops) out.push_back(l.ToArray());
    return out;
}

std::vector<std::vector<Vector2>> MeshSplitterBase::ToFlatPoints(const std::vector<std::vector<VertexEdge>>& caps) const {
    const Quaternion q = Inverse(_work.plane.rotation);
    std::vector<std::vector<Vector2>> flat(caps.size());
    for (size_t i = 0; i < caps.size(); ++i) {
        flat[i].resize(caps[i].size());
        for (size_t j = 0; j < caps[i].size(); ++j) {
            const Vector3 p = Rotate(q, caps[i][j].V1);
            flat[i][j] = {p.x, p.z};
        }
    }
    return flat;
}

std::vector<Vector2> MeshSplitterBase::CalculateUVCoordinates(int amountOfEdges, const std::vector<std::vector<Vector2>>& flatCapPoints) const {
    std::vector<Vector2> result(static_cast<size_t>(std::max(amountOfEdges, 0)), Vector2{0, 0});
    constexpr float kMax = 3.4028235e38f;
    float minX = kMax, maxX = -kMax, minY = kMax, maxY = -kMax;
    for (const auto& loop : flatCapPoints)
        for (const Vector2& p : loop) {
            minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
        }
    // A rectangle of zero width (or height) maps that axis to 0 rather than dividing by zero.
    const float width = maxX - minX, height = maxY - minY;
    const bool mapped = !(CapUVMin == Vector2{0, 0}) || !(CapUVMax == Vector2{1, 1});
    size_t r = 0;
    for (const auto& loop : flatCapPoints)
        for (const Vector2& p : loop) {
            if (r >= result.size()) break;
            Vector2 uv{width > 0.0f ? (p.x - minX) / width : 0.0f, height > 0.0f ? (p.y - minY) / height : 0.0f};
            if (!std::isfinite(uv.x)) uv.x = 0.0f;
            if (!std::isfinite(uv.y)) uv.y = 0.0f;
            if (mapped) uv = {CapUVMin.x + (CapUVMax.x - CapUVMin.x) * uv.x, CapUVMin.y + (CapUVMax.y - CapUVMin.y) * uv.y};
            result[r++] = uv;
        }
    return result;
}

std::vector<std::vector<int32_t>> MeshSplitterBase::TriangulateCaps(const std::vector<std::vector<Vector2>>& flatCapPoints) {
    std::vector<std::vector<int32_t>> tris(flatCapPoints.size());
    for (size_t i = 0; i < flatCapPoints.size(); ++i)
        Triangulator::TriangulatePolygon(flatCapPoints[i].data(), static_cast<int>(flatCapPoints[i].size()), tris[i], _triangulatorScratch);
    return tris;
}

namespace {

double SignedArea(const std::vector<Vector2>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % n];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return 0.5 * a;
}

bool Inside(const std::vector<Vector2>& poly, Vector2 q) {
    bool in = false;
    for (size_t i = 0, n = poly.size(), j = n - 1; i < n; j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// A merged polygon: each corner names (loop, point) so that triangles can be mapped back.
struct Corner {
    int loop;
    int point;
    Vector2 p;
};

// Splices `hole` (clockwise) into `poly` (counter-clockwise) through a bridge from the hole's
// rightmost point to a polygon corner it can see (the usual construction for ear clipping with
// holes). False when no bridge was found; poly is then unchanged.
bool Bridge(std::vector<Corner>& poly, const std::vector<Corner>& hole) {
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
        if (hole[i].p.x > hole[mi].p.x) mi = i;
    const Vector2 m = hole[mi].p;
    // Nearest crossing of the ray from m towards +x with the polygon's edges.
    double bestX = std::numeric_limits<double>::infinity();
    size_t edge = SIZE_MAX;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = poly[i].p, b = poly[(i + 1) % n].p;
        if ((a.y > m.y) == (b.y > m.y)) continue;
        const double x = a.x + (double(m.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
        if (x >= m.x && x < bestX) {
            bestX = x;
            edge = i;
        }
    }
    if (edge == SIZE_MAX) return false;
    const size_t ia = edge, ib = (edge + 1) % n;
    size_t target = poly[ia].p.x > poly[ib].p.x ? ia : ib;
    const Vector2 hit{static_cast<float>(bestX), m.y}, t0 = poly[target].p;
    // A reflex corner inside (m, hit, candidate) would block the view: take the one closest in
    // angle to the ray instead.
    auto inTriangle = [](Vector2 q, Vector2 a, Vector2 b, Vector2 c) {
        const double d1 = (double(q.x) - b.x) * (double(a.y) - b.y) - (double(a.x) - b.x) * (double(q.y) - b.y);
        const double d2 = (double(q.x) - c.x) * (double(b.y) - c.y) - (double(b.x) - c.x) * (double(q.y) - c.y);
        const double d3 = (double(q.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(q.y) - a.y);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
    double bestAngle = std::numeric_limits<double>::infinity(), bestDist = bestAngle;
    for (size_t i = 0; i < n; ++i) {
        if (i == target) continue;
        const Vector2 prev = poly[(i + n - 1) % n].p, c = poly[i].p, next = poly[(i + 1) % n].p;
        const double turn = (double(c.x) - prev.x) * (double(next.y) - c.y) - (double(c.y) - prev.y) * (double(next.x) - c.x);
        if (turn > 0) continue;  // convex corners cannot block
        if (c.x < m.x || !inTriangle(c, m, hit, t0)) continue;
        const double dx = double(c.x) - m.x, dy = std::fabs(double(c.y) - m.y);
        const double angle = std::atan2(dy, dx), dist = dx * dx + dy * dy;
        if (angle < bestAngle || (angle == bestAngle && dist < bestDist)) {
            bestAngle = angle;
            bestDist = dist;
            target = i;
        }
    }
    std::vector<Corner> merged;
    merged.reserve(n + hole.size() + 2);
    merged.insert(merged.end(), poly.begin(), poly.begin() + static_cast<std::ptrdiff_t>(target) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(mi + k) % hole.size()]);
    merged.push_back(poly[target]);
    merged.insert(merged.end(), poly.begin() + static_cast<std::ptrdiff_t>(target) + 1, poly.end());
    poly = std::move(merged);
    return true;
}

}  // namespace

std::vector<std::vector<int32_t>> MeshSplitterBase::TriangulateCapsWithHoles(const std::vector<std::vector<Vector2>>& flat) {
    const size_t loops = flat.size();
    std::vector<double> area(loops);
    for (size_t i = 0; i < loops; ++i) area[i] = flat[i].size() >= 3 ? SignedArea(flat[i]) : 0.0;
    // Each clockwise loop goes to the smallest counter-clockwise loop around it.
    std::vector<int> owner(loops, -1);
    bool anyHole = false;
    for (size_t h = 0; h < loops; ++h) {
        if (!(area[h] < 0)) continue;
        for (size_t o = 0; o < loops; ++o)
            if (area[o] > 0 && Inside(flat[o], flat[h][0]) && (owner[h] < 0 || area[o] < area[static_cast<size_t>(owner[h])])) owner[h] = static_cast<int>(o);
        anyHole |= owner[h] >= 0;
    }
    if (!anyHole) return TriangulateCaps(flat);

    std::vector<size_t> start(loops + 1, 0);
    for (size_t i = 0; i < loops; ++i) start[i + 1] = start[i] + flat[i].size();
    std::vector<std::vector<int32_t>> tris(loops);
    std::vector<Vector2> points;
    std::vector<int32_t> local;
    for (size_t o = 0; o < loops; ++o) {
        if (owner[o] >= 0) continue;  // a hole: triangulated with its owner
        std::vector<size_t> holes;
        for (size_t h = 0; h < loops; ++h)
            if (owner[h] == static_cast<int>(o)) holes.push_back(h);
        if (holes.empty()) {
            Triangulator::TriangulatePolygon(flat[o].data(), static_cast<int>(flat[o].size()), tris[o], _triangulatorScratch);
            continue;
        }
        std::vector<Corner> poly;
        for (size_t j = 0; j < flat[o].size(); ++j) poly.push_back({static_cast<int>(o), static_cast<int>(j), flat[o][j]});
        // Rightmost holes first, so that later bridges never cross earlier ones.
        auto maxX = [&](size_t h) { float x = flat[h][0].x; for (const Vector2& p : flat[h]) x = std::max(x, p.x); return x; };
        std::sort(holes.begin(), holes.end(), [&](size_t a, size_t b) { return maxX(a) > maxX(b); });
        for (size_t h : holes) {
            std::vector<Corner> hole;
            for (size_t j = 0; j < flat[h].size(); ++j) hole.push_back({static_cast<int>(h), static_cast<int>(j), flat[h][j]});
            Bridge(poly, hole);
        }
        points.resize(poly.size());
        for (size_t i = 0; i < poly.size(); ++i) points[i] = poly[i].p;
        Triangulator::TriangulatePolygon(points.data(), static_cast<int>(points.size()), local, _triangulatorScratch);
        tris[o].reserve(local.size());
        for (int32_t x : local) {
            const Corner& c = poly[static_cast<size_t>(x)];
            tris[o].push_back(static_cast<int32_t>(start[static_cast<size_t>(c.loop)] + static_cast<size_t>(c.point)) - static_cast<int32_t>(start[o]));
        }
    }
    return tris;
}

void MeshSplitterBase::AddCapVertex(int index, Vector3 normal, Vector2 capUV) {
    const Vector3 position = _work.verticesNew[index];
    _work.verticesNew.Add(position);
    if (HasNormals()) _work.normalsNew.Add(normal);
    if (HasUVs()) _work.uvsNew.Add(capUV);
    if (HasUV2s()) _work.uv2sNew.Add(capUV);
    if (HasColors()) _work.colorsNew.Add(Color(_work.colorsNew[index]));
    if (HasBoneWeights()) _work.boneWeightsNew.Add(BoneWeight(_work.boneWeightsNew[index]));
    if (HasTangents()) {
        if (!(normal == _capTangentNormal) || _work.tangentsNew.Count == 0) {
            const Vector3 c1 = Cross(normal, Vector3Forward), c2 = Cross(normal, Vector3Up);
            const Vector3 c = SqrMagnitude(c1) > SqrMagnitude(c2) ? c1 : c2;
            _capTangent = Normalize(Vector4{c.x, c.y, c.z, 0.0f});
            _capTangentNormal = normal;
        }
        _work.tangentsNew.Add(_capTangent);
    }
}

}  // namespace Orvan::Splitting
