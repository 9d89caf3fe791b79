/*
 * Poses a mesh on the processor in two steps: ComputeSkinMatrices makes one matrix per bone, and
 * SkinVertices blends these per vertex into world-space positions and normals. SkinWorld joins the
 * two steps, and BakeMesh brings their result back into the object's local space as an ordinary
 * mesh. While active, the component is listed in RenderWorld.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/engine/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace Engine {

void SkinVertices(const Mesh& mesh, const std::vector<Matrix4x4>& skin, const Matrix4x4& fallback,
                  std::vector<Vector3>& outPositions, std::vector<Vector3>& outNormals) {
    const std::size_t n = mesh.vertices.size();
    // An array whose length differs from the vertex count is treated as absent, which keeps the
    // indexing below in bounds.
    const bool hasWeights = mesh.boneWeights.size() == n;
    const bool hasNormals = mesh.normals.size() == n;
    outPositions.resize(n);
    outNormals.resize(hasNormals ? n : 0);
    const int boneCount = static_cast<int>(skin.size());
    for (std::size_t i = 0; i < n; ++i) {
        Matrix4x4 m(0.0f);
        float total = 0.0f;
        if (hasWeights) {
            const BoneWeight& w = mesh.boneWeights[i];
            const float weights[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
            const std::int32_t index[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
            for (int k = 0; k < 4; ++k) {
                if (weights[k] <= 0.0f || index[k] < 0 || index[k] >= boneCount) continue;
                m += skin[index[k]] * weights[k];
                total += weights[k];
            }
        }
        if (total > 0.0f) {
            // Skipped influences leave the sum below 1, which would pull the vertex towards the
            // world origin. With only a weight of 0.5 left, the matrix is doubled.
            m *= 1.0f / total;
        } else {
            m = fallback;
        }
        // The fourth component 1 lets the translation act on positions; 0 keeps it out of the
        // normals.
        outPositions[i] = Vector3(m * Vector4(mesh.vertices[i], 1.0f));
        if (hasNormals) outNormals[i] = Normalized(Vector3(m * Vector4(mesh.normals[i], 0.0f)));
    }
}

void SkinnedMeshRenderer::ComputeSkinMatrices(std::vector<Matrix4x4>& out) const {
    const Mesh* mesh = sharedMesh.get();
    out.resize(bones.size());
    const Matrix4x4 own = GetTransform().LocalToWorldMatrix();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // A bone beyond the bind poses gets the identity, as if mesh space were its own space.
        const Matrix4x4 bind = mesh && i < mesh->bindposes.size() ? mesh->bindposes[i] : Matrix4x4(1.0f);
        const Transform* bone = bones[i].Get();
        // Without its bone, a vertex stays where the mesh has it, relative to this object.
        out[i] = bone ? bone->LocalToWorldMatrix() * bind : own;
    }
}

void SkinnedMeshRenderer::SkinWorld(std::vector<Vector3>& positions, std::vector<Vector3>& normals) const {
    positions.clear();
    normals.clear();
    if (!sharedMesh) return;
    // matrices_ is scratch memory of this renderer, so calls on the same object must not overlap.
    ComputeSkinMatrices(matrices_);
    SkinVertices(*sharedMesh, matrices_, GetTransform().LocalToWorldMatrix(), positions, normals);
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (!sharedMesh) return;
    const Mesh& src = *sharedMesh;
    std::vector<Vector3> positions, normals;
    SkinWorld(positions, normals);
    const Matrix4x4 toLocal = GetTransform().WorldToLocalMatrix();
    for (Vector3& p : positions) p = TransformPoint(toLocal, p);
    for (Vector3& nrm : normals) nrm = Normalized(TransformDirection(toLocal, nrm));
    out.vertices = std::move(positions);
    out.normals = std::move(normals);
    out.tangents = src.tangents;
    out.uv = src.uv;
    out.uv2 = src.uv2;
    out.colors = src.colors;
    // The pose is already in the vertices; keeping the weights would let a skinned renderer deform
    // them twice.
    out.boneWeights.clear();
    out.bindposes.clear();
    out.submeshes = src.submeshes;
    out.indexFormat = src.indexFormat;
    out.RecalculateBounds();
    out.MarkChanged();
}

void SkinnedMeshRenderer::DescribeFields(FieldVisitor& v) {
    v("sharedMesh", sharedMesh);
    v("bones", bones);
    v("rootBone", rootBone);
    DescribeRendererFields(v);
}

void SkinnedMeshRenderer::OnActivated() { RenderWorld::Add(RenderWorld::Get().skinnedRenderers, this); }
void SkinnedMeshRenderer::OnDeactivated() { RenderWorld::Remove(RenderWorld::Get().skinnedRenderers, this); }

}  // namespace Engine
