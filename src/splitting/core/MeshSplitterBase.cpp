#include "splitting/core/MeshSplitterBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvan::Splitting {

MeshSplitterBase::MeshSplitterBase() = default;

MeshSplitterBase::MeshSplitterBase(Vector2 capUVMin, Vector2 capUVMax) : CapUVMin(capUVMin), CapUVMax(capUVMax) {}

namespace {

std::string Describe(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

template <typename Mesh>
void CheckRequest(const Mesh& mesh, const PointPlane& slicePlane) {
    if (!slicePlane.IsFinite())
        throw SplitRequestError("Cutting plane is not finite: point " + Describe(slicePlane.point) + ", normal " + Describe(slicePlane.normal) + ".");
    if (std::string e = mesh.Validate(); !e.empty()) throw SplitRequestError(e);
}

// True when every index of p[0, n) is below `limit` (as unsigned: a negative index is huge),
// sixteen at a time where SSE2 is there.
bool IndicesBelow(const int32_t* p, size_t n, uint32_t limit) {
    size_t i = 0;
    bool inRange = true;
#if defined(__SSE2__)
    if (limit > 0) {
        // Unsigned v > limit - 1 as a signed compare of both sides with the top bit flipped.
        const __m128i flip = _mm_set1_epi32(INT32_MIN);
        const __m128i last = _mm_set1_epi32(static_cast<int32_t>((limit - 1) ^ 0x80000000u));
        __m128i bad = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 12));
            const __m128i ab = _mm_or_si128(_mm_cmpgt_epi32(_mm_xor_si128(a, flip), last), _mm_cmpgt_epi32(_mm_xor_si128(b, flip), last));
            const __m128i cd = _mm_or_si128(_mm_cmpgt_epi32(_mm_xor_si128(c, flip), last), _mm_cmpgt_epi32(_mm_xor_si128(d, flip), last));
            bad = _mm_or_si128(bad, _mm_or_si128(ab, cd));
        }
        inRange = _mm_movemask_epi8(bad) == 0;
    }
#endif
    for (; i < n; ++i) inRange = inRange && static_cast<uint32_t>(p[i]) < limit;
    return inRange;
}

// Every index must name a vertex: a snapshot's are checked on the calling thread, so that a bad
// request is raised at once, a borrowed mesh's while they are sorted. Names the first bad index.
void ThrowForBadIndex(const std::vector<std::span<const int32_t>>& lists, size_t vertexCount) {
    for (size_t s = 0; s < lists.size(); ++s)
        for (size_t j = 0; j < lists[s].size(); ++j)
            if (static_cast<uint32_t>(lists[s][j]) >= vertexCount)
                throw SplitRequestError("Triangle index " + std::to_string(j / 3) + " of submesh " + std::to_string(s) + " names a vertex (" +
                                        std::to_string(lists[s][j]) + ") outside the " + std::to_string(vertexCount) + " vertices.");
}

}  // namespace

void MeshSplitterBase::AllocateMemory(const MeshSnapshot& mesh, const Matrix4x4& localToWorld, Quaternion worldRotation, const PointPlane& slicePlane) {
    CheckRequest(mesh, slicePlane);
    Place(localToWorld, worldRotation, slicePlane);
    _source = mesh;  // array by array into the memory a reused splitter holds
    _source.View(_sourceView);
    UseSource(_sourceView, false);
}

void MeshSplitterBase::AllocateMemory(MeshSnapshot&& mesh, const Matrix4x4& localToWorld, Quaternion worldRotation, const PointPlane& slicePlane) {
    CheckRequest(mesh, slicePlane);
    Place(localToWorld, worldRotation, slicePlane);
    // Swapped, not moved: the last split's arrays come back through SpareSnapshot to be refilled.
    std::swap(_source, mesh);
    _spareSnapshot = std::move(mesh);
    _source.View(_sourceView);
    UseSource(_sourceView, false);
}

void MeshSplitterBase::AllocateMemory(const MeshView& mesh, const Matrix4x4& localToWorld, Quaternion worldRotation, const PointPlane& slicePlane) {
    CheckRequest(mesh, slicePlane);
    Place(localToWorld, worldRotation, slicePlane);
    UseSource(mesh, true);
    // The same thread sorts the triangles next: it checks the indices as it reads them, which
    // saves a pass over them.
    _indicesToCheck = true;
}

void MeshSplitterBase::Place(const Matrix4x4& localToWorld, Quaternion worldRotation, const PointPlane& slicePlane) {
    _work.ownRotation = worldRotation;
    _work.localToWorldMatrix = localToWorld;
    _work.plane = slicePlane;
}

void MeshSplitterBase::UseSource(const MeshView& source, bool inRange) {
    _work.originalVertices = source.vertices;
    _work.originalNormals = source.normals;
    _work.originalTangents = source.tangents;
    _work.originalUVs = source.uv;
    _work.originalUV2s = source.uv2;
    _work.originalColors = source.colors;
    _work.originalBoneWeights = source.boneWeights;
    _work.originalBindPoses = std::make_shared<const Array<Matrix4x4>>(source.bindPoses.begin(), source.bindPoses.end());
    _work.originalSubMeshes.assign(source.subMeshes.begin(), source.subMeshes.end());
    _indicesToCheck = false;
    if (!inRange) {
        const uint32_t vertexCount = static_cast<uint32_t>(source.vertices.size());
        for (const std::span<const int32_t> list : source.subMeshes) inRange &= IndicesBelow(list.data(), list.size(), vertexCount);
        if (!inRange) ThrowForBadIndex(_work.originalSubMeshes, source.vertices.size());
    }
    PrepareLists(source.IndexCount());
}

MeshSnapshot MeshSplitterBase::SpareSnapshot() { return std::move(_spareSnapshot); }

void MeshSplitterBase::PrepareLists(int64_t indexCount) {
    _work.originalVerticesCount = static_cast<int32_t>(_work.originalVertices.size());
    _work.worldSpaceVertices.resize(_work.originalVertices.size());
    _work.dotProducts.resize(_work.originalVertices.size());
    _sideCodes.resize(_work.originalVertices.size());

    const int c = _work.originalVerticesCount / 2;
    _work.verticesNew.ResetWithCapacity(c);
    _work.worldSpaceVerticesNew.ResetWithCapacity(c);
    // A channel the source lacks keeps its list empty (and unused).
    _work.normalsNew.ResetWithCapacity(HasNormals() ? c : 0);
    _work.tangentsNew.ResetWithCapacity(HasTangents() ? c : 0);
    _work.uvsNew.ResetWithCapacity(HasUVs() ? c : 0);
    _work.uv2sNew.ResetWithCapacity(HasUV2s() ? c : 0);
    _work.colorsNew.ResetWithCapacity(HasColors() ? c : 0);
    _work.boneWeightsNew.ResetWithCapacity(HasBoneWeights() ? c : 0);
    _work.newEdges.ResetWithCapacity(c);
    // A cut line crosses about the square root of the triangles (a plane through a sphere or a
    // torus cuts about 1.4 to 1.7 times the root of the index count); a table sized for half the
    // vertices would be mostly empty and cold, each lookup a cache miss, so the map starts near
    // that and grows if needed.
    const int expectedCuts = static_cast<int>(std::min<double>(c, 64.0 + 2.0 * std::sqrt(static_cast<double>(indexCount))));
    _work.cutEdges.Reset(expectedCuts);

    const int trisCapacity = static_cast<int>(2 * indexCount + 1);
    _work.trisPos.ResetWithCapacity(trisCapacity);
    _work.trisNeg.ResetWithCapacity(trisCapacity);
    _work.subMeshesPos.clear();
    _work.subMeshesNeg.clear();
    _work.capLoopCount = 0;
}

namespace {
// Bit k of the index becomes byte k (value 1) of the result, little-endian.
constexpr uint32_t kSpreadBits[16] = {0x00000000, 0x00000001, 0x00000100, 0x00000101, 0x00010000, 0x00010001, 0x00010100, 0x00010101,
                                      0x01000000, 0x01000001, 0x01000100, 0x01000101, 0x01010000, 0x01010001, 0x01010100, 0x01010101};
}  // namespace

void MeshSplitterBase::WorldPositionsStep() {
    // World positions and side values in one pass over the vertices, four at a time where SSE2
    // is there. The lanes compute exactly the scalar expressions in the same order, so both
    // paths give the same bits.
    const Matrix4x4 m = _work.localToWorldMatrix;
    const Vector3 n = _work.plane.normal, p = _work.plane.point;
    const Vector3* __restrict src = _work.originalVertices.data();
    Vector3* __restrict world = _work.worldSpaceVertices.data();
    float* __restrict d = _work.dotProducts.data();
    uint8_t* __restrict code = _sideCodes.data();
    const size_t count = _work.originalVertices.size();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 m0 = _mm_set1_ps(m.m[0]), m1 = _mm_set1_ps(m.m[1]), m2 = _mm_set1_ps(m.m[2]);
    const __m128 m4 = _mm_set1_ps(m.m[4]), m5 = _mm_set1_ps(m.m[5]), m6 = _mm_set1_ps(m.m[6]);
    const __m128 m8 = _mm_set1_ps(m.m[8]), m9 = _mm_set1_ps(m.m[9]), m10 = _mm_set1_ps(m.m[10]);
    const __m128 m12 = _mm_set1_ps(m.m[12]), m13 = _mm_set1_ps(m.m[13]), m14 = _mm_set1_ps(m.m[14]);
    const __m128 nx = _mm_set1_ps(n.x), ny = _mm_set1_ps(n.y), nz = _mm_set1_ps(n.z);
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z);
    const __m128 zero = _mm_setzero_ps();
    for (; i + 4 <= count; i += 4) {
        const float* f = &src[i].x;
        const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);  // x0y0z0x1 y1z1x2y2 z2x3y3z3
        // x = (a0, a3, b2, c1), y = (a1, b0, b3, c2), z = (a2, b1, c0, c3)
        const __m128 x = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 3, 0)), _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 1, 0, 2)), _MM_SHUFFLE(2, 0, 1, 0));
        const __m128 y = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 0, 1)), _mm_shuffle_ps(b, c, _MM_SHUFFLE(0, 2, 0, 3)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 z = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 1, 0, 2)), _mm_shuffle_ps(c, c, _MM_SHUFFLE(0, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 wx = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, x), _mm_mul_ps(m4, y)), _mm_mul_ps(m8, z)), m12);
        const __m128 wy = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m1, x), _mm_mul_ps(m5, y)), _mm_mul_ps(m9, z)), m13);
        const __m128 wz = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(m2, x), _mm_mul_ps(m6, y)), _mm_mul_ps(m10, z)), m14);
        const __m128 side = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, _mm_sub_ps(wx, px)), _mm_mul_ps(ny, _mm_sub_ps(wy, py))), _mm_mul_ps(nz, _mm_sub_ps(wz, pz)));
        // Back to x0y0z0x1 y1z1x2y2 z2x3y3z3.
        const __m128 xyLow = _mm_unpacklo_ps(wx, wy), xyHigh = _mm_unpackhi_ps(wx, wy);
        const __m128 out0 = _mm_shuffle_ps(xyLow, _mm_shuffle_ps(wz, wx, _MM_SHUFFLE(1, 1, 0, 0)), _MM_SHUFFLE(2, 0, 1, 0));
        const __m128 out1 = _mm_shuffle_ps(_mm_shuffle_ps(wy, wz, _MM_SHUFFLE(1, 1, 1, 1)), xyHigh, _MM_SHUFFLE(1, 0, 2, 0));
        const __m128 out2 = _mm_shuffle_ps(_mm_shuffle_ps(wz, wx, _MM_SHUFFLE(3, 3, 2, 2)), _mm_shuffle_ps(wy, wz, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
        float* out = &world[i].x;
        _mm_storeu_ps(out, out0);
        _mm_storeu_ps(out + 4, out1);
        _mm_storeu_ps(out + 8, out2);
        _mm_storeu_ps(d + i, side);
        const int below = _mm_movemask_ps(_mm_cmplt_ps(side, zero)), above = _mm_movemask_ps(_mm_cmpge_ps(side, zero));
        const uint32_t codes = kSpreadBits[below] | kSpreadBits[above] << 1;
        std::memcpy(code + i, &codes, 4);
    }
#endif
    for (; i < count; ++i) {
        const Vector3 w = MultiplyPoint3x4(m, src[i]);
        world[i] = w;
        const float side = Dot(n, w - p);
        d[i] = side;
        code[i] = static_cast<uint8_t>((side < 0.0f) | (side >= 0.0f) << 1);
    }
    _sidesReady = true;
}

bool MeshSplitterBase::EverySideIsANumber() const { return std::memchr(_sideCodes.data(), 0, _sideCodes.size()) == nullptr; }

void MeshSplitterBase::CalculateWorldPositions() {
    const Matrix4x4 m = _work.localToWorldMatrix;
    const Vector3* src = _work.originalVertices.data();
    Vector3* dst = _work.worldSpaceVertices.data();
    const size_t n = _work.originalVertices.size();
    for (size_t i = 0; i < n; ++i) dst[i] = MultiplyPoint3x4(m, src[i]);
}

void MeshSplitterBase::CalculateWorldPositionsSkinned(const Matrix4x4* bonesLocalToWorld, int boneCount) {
    const Array<Matrix4x4>& bind = *_work.originalBindPoses;
    const int usable = std::min<int>(boneCount, static_cast<int>(bind.size()));
    std::vector<Matrix4x4> boneToWorld(static_cast<size_t>(std::max(usable, 0)));
    for (int i = 0; i < usable; ++i) boneToWorld[static_cast<size_t>(i)] = bonesLocalToWorld[i] * bind[static_cast<size_t>(i)];
    const size_t n = _work.originalVertices.size();
    const bool weighted = _work.originalBoneWeights.size() == n;
    for (size_t v = 0; v < n; ++v) {
        Vector3 sum{0, 0, 0};
        if (weighted) {
            const BoneWeight& w = _work.originalBoneWeights[v];
            for (int k = 0; k < 4; ++k) {
                const float weight = w.Weight(k);
                const int bone = w.Bone(k);
                if (!(weight > 0.0f) || bone < 0 || bone >= usable) continue;
                sum = sum + MultiplyPoint3x4(boneToWorld[static_cast<size_t>(bone)], _work.originalVertices[v]) * weight;
            }
        }
        _work.worldSpaceVertices[v] = sum;
    }
}

void MeshSplitterBase::CalculateSides() {
    const Vector3 n = _work.plane.normal, p = _work.plane.point;
    const Vector3* __restrict w = _work.worldSpaceVertices.data();
    float* __restrict d = _work.dotProducts.data();
    const size_t count = _work.worldSpaceVertices.size();
    uint8_t* __restrict code = _sideCodes.data();
    for (size_t i = 0; i < count; ++i) {
        const float side = Dot(n, w[i] - p);
        d[i] = side;
        code[i] = static_cast<uint8_t>((side < 0.0f) | (side >= 0.0f) << 1);
    }
}

float MeshSplitterBase::LineIntersect(Vector3 lineStart, Vector3 lineEnd, const PointPlane& plane) {
    return Dot(plane.normal, plane.point - lineStart) / Dot(plane.normal, lineEnd - lineStart);
}

namespace {
// Which vertex stands alone, by the mask of vertices below the plane (bit k: vertex k < 0).
// -1: no edge pair crosses (a side value is NaN), the triangle is dropped.
constexpr int8_t kLoneVertex[8] = {-1, 0, 1, 2, 2, 1, 0, -1};

// What to do with a triangle, by its three side codes (2 bits each: 1 below, 2 at or above,
// 0 not a number): the rules above folded into one table lookup.
enum : uint8_t { kWholePos, kWholeNeg, kDrop, kSlicePos0, kSliceNeg0 = kSlicePos0 + 3 };
struct TriangleActions {
    uint8_t action[64];
    constexpr TriangleActions() : action{} {
        for (int c = 0; c < 64; ++c) {
            unsigned below = 0, above = 0;
            for (int k = 0; k < 3; ++k) {
                const int code = (c >> (2 * k)) & 3;
                below |= unsigned(code == 1) << k;
                above |= unsigned(code == 2) << k;
            }
            if (above == 7) action[c] = kWholePos;
            else if (below == 7) action[c] = kWholeNeg;
            else if (kLoneVertex[below] < 0) action[c] = kDrop;
            else {
                const int lone = kLoneVertex[below];
                action[c] = static_cast<uint8_t>((above >> lone & 1) ? kSlicePos0 + lone : kSliceNeg0 + lone);
            }
        }
    }
};
constexpr TriangleActions kActions;
}  // namespace

void MeshSplitterBase::CheckForIntersections() {
    _numbering = false;
    SortTriangles<false>();
}

template <bool Numbered>
void MeshSplitterBase::SortTriangles() {
    _work.subMeshesPos.clear();
    _work.subMeshesNeg.clear();
    const uint8_t* code = _sideCodes.data();
    // Indices not checked yet are checked here, before they are read; checked ones meet no limit.
    const uint32_t limit = _indicesToCheck ? static_cast<uint32_t>(_work.originalVerticesCount) : UINT32_MAX;
    for (size_t s = 0; s < _work.originalSubMeshes.size(); ++s) {
        const std::span<const int32_t> list = _work.originalSubMeshes[s];
        const int32_t* idx = list.data();
        const int64_t length = static_cast<int64_t>(list.size());
        const int startPos = _work.trisPos.Count, startNeg = _work.trisNeg.Count;
        // Whole triangles go straight into the storage; capacity 2E+1 means it never grows here.
        int32_t* pos = _work.trisPos.RawArray();
        int32_t* neg = _work.trisNeg.RawArray();
        int pc = _work.trisPos.Count, nc = _work.trisNeg.Count;
        // The numbering of whole triangles in locals, put back around a cut (which numbers too).
        int32_t* const number = _sourceNumber.data();
        int32_t* firstPos = _numbered[0].firstUse.data();
        int32_t* firstNeg = _numbered[1].firstUse.data();
        int countPos = _numbered[0].count, countNeg = _numbered[1].count;
        const auto numberPos = [&](int32_t v) {
            int32_t r = number[v];
            if (r < 0) number[v] = r = countPos, firstPos[countPos++] = v;
            return r;
        };
        const auto numberNeg = [&](int32_t v) {
            int32_t r = number[v];
            if (r < 0) number[v] = r = countNeg, firstNeg[countNeg++] = v;
            return r;
        };
        for (int64_t j = 0; j < length - 2; j += 3) {
            const int32_t i0 = idx[j], i1 = idx[j + 1], i2 = idx[j + 2];
            if ((static_cast<uint32_t>(i0) >= limit) | (static_cast<uint32_t>(i1) >= limit) | (static_cast<uint32_t>(i2) >= limit)) [[unlikely]] {
                // What was numbered so far is put back first, so that the tables are reset for the next split.
                _numbered[0].count = countPos;
                _numbered[1].count = countNeg;
                ThrowForBadIndex(_work.originalSubMeshes, static_cast<size_t>(_work.originalVerticesCount));
            }
            const unsigned c0 = code[i0], c1 = code[i1], c2 = code[i2];
            // Codes 2 and 1 are single bits: all three alike is the usual case, no table needed.
            const unsigned all = c0 & c1 & c2;
            const uint8_t action = all == 2 ? uint8_t{kWholePos} : all == 1 ? uint8_t{kWholeNeg} : kActions.action[c0 | c1 << 2 | c2 << 4];
            if (action == kWholePos) {
                if constexpr (Numbered) {
                    pos[pc] = numberPos(i0); pos[pc + 1] = numberPos(i1); pos[pc + 2] = numberPos(i2);
                } else {
                    pos[pc] = i0; pos[pc + 1] = i1; pos[pc + 2] = i2;
                }
                pc += 3;
            } else if (action == kWholeNeg) {
                if constexpr (Numbered) {
                    neg[nc] = numberNeg(i0); neg[nc + 1] = numberNeg(i1); neg[nc + 2] = numberNeg(i2);
                } else {
                    neg[nc] = i0; neg[nc + 1] = i1; neg[nc + 2] = i2;
                }
                nc += 3;
            } else if (action != kDrop) {
                _work.trisPos.Count = pc;
                _work.trisNeg.Count = nc;
                _numbered[0].count = countPos;
                _numbered[1].count = countNeg;
                const int32_t* tri = idx + j;
                if (action < kSliceNeg0) SliceTrianglePos(action - kSlicePos0, tri);
                else SliceTriangleNeg(action - kSliceNeg0, tri);
                pc = _work.trisPos.Count;
                nc = _work.trisNeg.Count;
                countPos = _numbered[0].count, countNeg = _numbered[1].count;
                firstPos = _numbered[0].firstUse.data(), firstNeg = _numbered[1].firstUse.data();  // may have grown
            }
        }
        _work.trisPos.Count = pc;
        _work.trisNeg.Count = nc;
        _numbered[0].count = countPos;
        _numbered[1].count = countNeg;
        _work.subMeshesPos.push_back(_work.trisPos.Count - startPos);
        _work.subMeshesNeg.push_back(_work.trisNeg.Count - startNeg);
    }
}

void MeshSplitterBase::BeginNumbering() {
    const size_t sources = static_cast<size_t>(_work.originalVerticesCount);
    if (_sourceNumber.size() < sources) _sourceNumber.resize(sources, -1);  // entries stay -1 between splits
    for (Numbering& side : _numbered) {
        side.count = 0;
        // A side uses each source vertex and each new vertex at most once.
        const size_t most = sources + static_cast<size_t>(_work.verticesNew.Capacity());
        if (side.firstUse.size() < most) side.firstUse.resize(most);
    }
    _numbering = true;
}

void MeshSplitterBase::EndNumbering() noexcept {
    if (!_numbering) return;
    const int32_t sources = _work.originalVerticesCount;
    // A cut usually numbers nearly every vertex: then sweeping the tables is cheaper than a write
    // per numbered vertex.
    const bool sweep = _numbered[0].count + _numbered[1].count > sources / 4;
    if (sweep) std::fill(_sourceNumber.begin(), _sourceNumber.begin() + sources, -1);
    const size_t added = static_cast<size_t>(_work.verticesNew.Count);
    for (Numbering& side : _numbered) {
        if (sweep) {
            std::fill(side.newNumber.begin(), side.newNumber.begin() + std::min(added, side.newNumber.size()), -1);
        } else {
            for (int i = 0; i < side.count; ++i) {
                const int32_t v = side.firstUse[static_cast<size_t>(i)];
                if (v < sources) _sourceNumber[static_cast<size_t>(v)] = -1;
                else side.newNumber[static_cast<size_t>(v - sources)] = -1;
            }
        }
        side.count = 0;
    }
    _numbering = false;
}

int32_t MeshSplitterBase::NumberNew(int32_t combined, Numbering& side) {
    const size_t k = static_cast<size_t>(combined - _work.originalVerticesCount);
    if (k >= side.newNumber.size()) side.newNumber.resize(std::max<size_t>(k + 1, 2 * side.newNumber.size()), -1);
    // Numbers so far: at most every source vertex and new vertices 0..k, so this much room keeps
    // NumberSource from running past the end.
    const size_t most = static_cast<size_t>(_work.originalVerticesCount) + k + 1;
    if (side.firstUse.size() < most) side.firstUse.resize(std::max(most, 2 * side.firstUse.size()));
    int32_t& r = side.newNumber[k];
    if (r < 0) {
        r = side.count;
        side.firstUse[static_cast<size_t>(side.count++)] = combined;
    }
    return r;
}

void MeshSplitterBase::SliceTrianglePos(int posIndex, const int32_t* t) {
    const int P = t[posIndex], N1 = t[(posIndex + 1) % 3], N2 = t[(posIndex + 2) % 3];
    const int a = AddLerpVertex(P, N1);
    const int b = AddLerpVertex(P, N2);
    _work.trisPos.Add(PosIndex(P)); _work.trisPos.Add(PosIndex(a)); _work.trisPos.Add(PosIndex(b));
    _work.trisNeg.Add(NegIndex(N1)); _work.trisNeg.Add(NegIndex(b)); _work.trisNeg.Add(NegIndex(a));
    _work.trisNeg.Add(NegIndex(N2)); _work.trisNeg.Add(NegIndex(b)); _work.trisNeg.Add(NegIndex(N1));
    const Vector3 A = _work.worldSpaceVerticesNew[a - _work.originalVerticesCount];
    const Vector3 B = _work.worldSpaceVerticesNew[b - _work.originalVerticesCount];
    if (SqrMagnitude(A - B) < SqrErrorThreshold) return;
    _work.newEdges.Add(VertexEdge(B, A, b - _work.originalVerticesCount));
}

void MeshSplitterBase::SliceTriangleNeg(int negIndex, const int32_t* t) {
    const int Q = t[negIndex], P1 = t[(negIndex + 1) % 3], P2 = t[(negIndex + 2) % 3];
    const int a = AddLerpVertex(P1, Q);
    const int b = AddLerpVertex(P2, Q);
    _work.trisNeg.Add(NegIndex(Q)); _work.trisNeg.Add(NegIndex(a)); _work.trisNeg.Add(NegIndex(b));
    _work.trisPos.Add(PosIndex(P1)); _work.trisPos.Add(PosIndex(b)); _work.trisPos.Add(PosIndex(a));
    _work.trisPos.Add(PosIndex(P2)); _work.trisPos.Add(PosIndex(b)); _work.trisPos.Add(PosIndex(P1));
    const Vector3 A = _work.worldSpaceVerticesNew[a - _work.originalVerticesCount];
    const Vector3 B = _work.worldSpaceVerticesNew[b - _work.originalVerticesCount];
    if (SqrMagnitude(A - B) < SqrErrorThreshold) return;
    _work.newEdges.Add(VertexEdge(A, B, a - _work.originalVerticesCount));
}

int MeshSplitterBase::AddLerpVertex(int from, int to) {
    const int r = _work.originalVerticesCount + _work.verticesNew.Count;
    const int found = _work.cutEdges.FindOrAdd(IndexEdge(from, to), r);
    if (found != r) return found;

    const size_t f = static_cast<size_t>(from), o = static_cast<size_t>(to);
    const float t = LineIntersect(_work.worldSpaceVertices[f], _work.worldSpaceVertices[o], _work.plane);
    _work.verticesNew.Add(Lerp(_work.originalVertices[f], _work.originalVertices[o], t));
    _work.worldSpaceVerticesNew.Add(Lerp(_work.worldSpaceVertices[f], _work.worldSpaceVertices[o], t));
    if (HasNormals()) _work.normalsNew.Add(Lerp(_work.originalNormals[f], _work.originalNormals[o], t));
    if (HasTangents()) _work.tangentsNew.Add(Lerp(_work.originalTangents[f], _work.originalTangents[o], t));
    if (HasUVs()) _work.uvsNew.Add(Lerp(_work.originalUVs[f], _work.originalUVs[o], t));
    if (HasUV2s()) _work.uv2sNew.Add(Lerp(_work.originalUV2s[f], _work.originalUV2s[o], t));
    if (HasColors()) _work.colorsNew.Add(Lerp(_work.originalColors[f], _work.originalColors[o], t));
    if (HasBoneWeights()) _work.boneWeightsNew.Add(MergeBoneWeights(_work.originalBoneWeights[f], _work.originalBoneWeights[o], t));
    return r;
}

BoneWeight MeshSplitterBase::MergeBoneWeights(const BoneWeight& wf, const BoneWeight& wt, float t) {
    // The pool reuses the slot freed last before taking a fresh one, and is read in slot order:
    // that decides which of two equal weights is taken first.
    struct Pool {
        int bone[8];
        float weight[8];
        bool used[8];
        int freed[8];
        int freedCount = 0;
        int taken = 0;
        int size = 0;
        int Find(int b) const {
            for (int i = 0; i < taken; ++i)
                if (used[i] && bone[i] == b) return i;
            return -1;
        }
        void Set(int b, float w) {
            const int i = Find(b);
            if (i >= 0) { weight[i] = w; return; }
            const int slot = freedCount > 0 ? freed[--freedCount] : taken++;
            bone[slot] = b; weight[slot] = w; used[slot] = true;
            ++size;
        }
        void RemoveSlot(int i) { used[i] = false; freed[freedCount++] = i; --size; }
    } pool;

    int chosenBone[4];
    float chosenWeight[4];
    int chosen = 0;
    float total = 0.0f;

    for (int k = 0; k < 4; ++k)
        if (wf.Weight(k) != 0.0f) pool.Set(wf.Bone(k), wf.Weight(k));
    for (int k = 0; k < 4; ++k) {
        const float w = wt.Weight(k);
        if (w == 0.0f) continue;
        const int i = pool.Find(wt.Bone(k));
        if (i >= 0) {
            const float v = Lerp(pool.weight[i], w, t);
            chosenBone[chosen] = wt.Bone(k);
            chosenWeight[chosen] = v;
            ++chosen;
            total += v;
            pool.RemoveSlot(i);
        } else {
            pool.Set(wt.Bone(k), w);
        }
    }
    while (pool.size > 0 && chosen < 4) {
        int best = -1;
        for (int i = 0; i < pool.taken; ++i)
            if (pool.used[i] && (best < 0 || pool.weight[i] > pool.weight[best])) best = i;
        chosenBone[chosen] = pool.bone[best];
        chosenWeight[chosen] = pool.weight[best];
        ++chosen;
        total += pool.weight[best];
        pool.RemoveSlot(best);
    }

    BoneWeight out{0, 0, 0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / total;
    if (!(total != 0.0f) || !std::isfinite(inv)) {
        out.weight0 = 1.0f;  // nothing to share: all on bone 0, still a valid weight
        return out;
    }
    for (int k = 0; k < chosen; ++k) out.Set(k, chosenBone[k], chosenWeight[k] * inv);
    return out;
}

SplitOutcome MeshSplitterBase::ComputeSplit() noexcept {
    SplitOutcome outcome;
    try {
        std::optional<MeshSplitData> data = ComputeSplitOrThrow();
        outcome.status = data ? SplitOutcome::Status::Cut : SplitOutcome::Status::Missed;
        outcome.data = std::move(data);
        outcome.capLoops = _work.capLoopCount;
    } catch (const std::exception& e) {
        outcome.status = SplitOutcome::Status::Failed;
        outcome.error = e.what();
        outcome.data.reset();
    } catch (...) {
        outcome.status = SplitOutcome::Status::Failed;
        outcome.error = "unknown error during split";
        outcome.data.reset();
    }
    return outcome;
}

std::optional<MeshSplitData> MeshSplitterBase::ComputeSplitOrThrow() {
    SideSink* const posSink = std::exchange(_sinks[0], nullptr);
    SideSink* const negSink = std::exchange(_sinks[1], nullptr);
    _sidesReady = false;
    WorldPositionsStep();
    if (!_sidesReady) CalculateSides();
    if (!EverySideIsANumber()) {
        // A vertex whose side is not a number can land on both sides: numbered afterwards.
        CheckForIntersections();
        if (!BothSidesHaveTriangles()) return std::nullopt;
        CreateCaps(_work.newEdges, MeshSpaceNormal());
        MeshData pos = CreateMeshData(_work.trisPos.RawArray(), _work.subMeshesPos);
        MeshData neg = CreateMeshData(_work.trisNeg.RawArray(), _work.subMeshesNeg);
        return MeshSplitData(std::move(pos), std::move(neg));
    }
    // Every other vertex lies on one side only: the triangle lists get output numbers (first use
    // by the side's triangles) as they are written, and the sides need no renumbering pass.
    struct End {
        MeshSplitterBase& s;
        ~End() { s.EndNumbering(); }
    } end{*this};
    BeginNumbering();
    SortTriangles<true>();
    if (!BothSidesHaveTriangles()) return std::nullopt;
    CreateCaps(_work.newEdges, MeshSpaceNormal());
    return AssembleSides(posSink, negSink);
}

}  // namespace Orvan::Splitting
