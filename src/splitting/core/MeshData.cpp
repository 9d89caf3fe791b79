/*
 * Does the arithmetic around a split rather than the cutting: bounding boxes, triangle counts,
 * mass shares, material choice and the checks on input meshes. Snapshots and views go through the
 * same templates, so both meet the same limits. A splitter calls Validate before it sizes its
 * buffers, and its 32-bit counts rely on those limits.
 */
#include "splitting/core/MeshData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "splitting/core/MeshSnapshot.h"

namespace Orvan::Splitting {

Bounds ComputeBounds(const Vector3* p, size_t count) {
    // Must return before p[0] is read, as there is no first point to start from.
    if (count == 0) return {{0, 0, 0}, {0, 0, 0}};
    Vector3 lo = p[0], hi = p[0];
    for (size_t i = 1; i < count; ++i) {
        lo = {std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z)};
        hi = {std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z)};
    }
    return {lo, hi};
}

MeshData::MeshData(Array<Vector3> vertices, Array<Vector3> normals, Array<Vector4> tangents, Array<Vector2> uv, Array<Vector2> uv2,
                   Array<Color> colors, Array<BoneWeight> boneWeights, std::shared_ptr<const Array<Matrix4x4>> bindPoses,
                   std::vector<Array<int32_t>> trianglesSubmeshes, std::vector<int32_t> unfilteredSubmeshes)
    : trianglesSubmeshes(std::move(trianglesSubmeshes)),
      vertices(std::move(vertices)),
      normals(std::move(normals)),
      tangents(std::move(tangents)),
      uv(std::move(uv)),
      uv2(std::move(uv2)),
      colors(std::move(colors)),
      boneWeights(std::move(boneWeights)),
      bindPoses(std::move(bindPoses)),
      unfilteredSubmeshes(std::move(unfilteredSubmeshes)) {}

size_t MeshData::TriangleCount() const {
    size_t n = 0;
    // Divides per submesh, so leftover indices of one list never pair up with the next: sizes 7
    // and 5 give 2 + 1 = 3, not 4.
    for (const auto& s : trianglesSubmeshes) n += s.size() / 3;
    return n;
}

float PieceMass(float pieceBoxVolume, float originalVolume, float originalMass) {
    // A flat source has a box of volume 0, which cannot be divided by. Otherwise a box of 2 out of
    // 8 with mass 10 gives 2.5.
    if (!(originalVolume != 0.0f) || !std::isfinite(originalVolume)) return originalMass * 0.5f;
    return pieceBoxVolume / originalVolume * originalMass;
}

MaterialPlan PlanMaterials(int materialCount, const std::vector<int32_t>& subMeshes, int sourceSubmeshCount) {
    MaterialPlan plan;
    plan.kept.reserve(static_cast<size_t>(std::max(materialCount, 0)));
    for (int i = 0; i < materialCount; ++i)
        if (i < static_cast<int>(subMeshes.size()) && subMeshes[static_cast<size_t>(i)] != 0) plan.kept.push_back(i);
    // Counts {6, 0, 3, 12} with 3 materials and 3 source submeshes keep materials 0 and 2 and add
    // the cap. The size test comes first, so an empty list with 0 source submeshes never reaches
    // back().
    plan.addCapMaterial = static_cast<int>(subMeshes.size()) == sourceSubmeshCount + 1 && subMeshes.back() > 0;
    return plan;
}

namespace {

// The checks of a snapshot and of a view, which hold the same channels in different containers.
template <typename Mesh>
int64_t IndicesOf(const Mesh& m) {
    // Summed in 64 bits so that the total cannot wrap before it is compared with the limit.
    int64_t e = 0;
    for (const auto& s : m.subMeshes) e += static_cast<int64_t>(s.size());
    return e;
}

template <typename Mesh>
std::string Check(const Mesh& m) {
    const size_t n = m.vertices.size();
    auto check = [n](size_t size, const char* name) -> std::string {
        if (size == 0 || size == n) return {};
        return std::string("Mesh channel \"") + name + "\" has " + std::to_string(size) + " entries for " + std::to_string(n) + " vertices.";
    };
    // Cut vertices are numbered on from the source count in int32_t, so half the range is left for
    // them.
    if (n > static_cast<size_t>(INT32_MAX / 2)) return "Mesh has too many vertices (" + std::to_string(n) + ").";
    for (const std::string& e : {check(m.normals.size(), "normals"), check(m.tangents.size(), "tangents"), check(m.uv.size(), "uv"),
                                 check(m.uv2.size(), "uv2"), check(m.colors.size(), "colors"), check(m.boneWeights.size(), "boneWeights")})
        if (!e.empty()) return e;
    // PrepareLists reserves 2 * count + 1 entries a side as an int: at the limit of 536870911 that
    // is 1073741823, which still fits.
    if (IndicesOf(m) > INT32_MAX / 4) return "Mesh has too many triangle indices (" + std::to_string(IndicesOf(m)) + ").";
    return {};
}

}  // namespace

std::string MeshSnapshot::Validate() const { return Check(*this); }
int64_t MeshSnapshot::IndexCount() const { return IndicesOf(*this); }
std::string MeshView::Validate() const { return Check(*this); }
int64_t MeshView::IndexCount() const { return IndicesOf(*this); }

// The view refers to this snapshot's arrays, so it must be filled again after they are replaced.
void MeshSnapshot::View(MeshView& v) const {
    v.vertices = vertices;
    v.normals = normals;
    v.tangents = tangents;
    v.uv = uv;
    v.uv2 = uv2;
    v.colors = colors;
    v.boneWeights = boneWeights;
    v.bindPoses = bindPoses;
    v.subMeshes.assign(subMeshes.begin(), subMeshes.end());
}

size_t MeshSnapshot::ByteSize() const {
    size_t b = vertices.size() * sizeof(Vector3) + normals.size() * sizeof(Vector3) + tangents.size() * sizeof(Vector4) +
               uv.size() * sizeof(Vector2) + uv2.size() * sizeof(Vector2) + colors.size() * sizeof(Color) +
               boneWeights.size() * sizeof(BoneWeight) + bindPoses.size() * sizeof(Matrix4x4);
    for (const auto& s : subMeshes) b += s.size() * sizeof(int32_t);
    return b;
}

}  // namespace Orvan::Splitting
