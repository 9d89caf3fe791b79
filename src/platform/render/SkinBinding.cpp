/*
 * Builds bone weights and bind poses for a mesh from nothing but its vertices and the bones'
 * current positions. Awake gathers the renderer's bones and passes them to SkinToBones, which
 * reduces them to segments, measures vertices against these in world space and weights each to at
 * most two bones. Entry i of the bones, segments and bind poses belongs together, so null bones
 * keep their slot. The bones must already stand in their rest pose when this runs.
 */
#include "platform/render/SkinBinding.h"

#include <algorithm>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace Engine {

namespace {

struct Segment {
    Vector3 a{0, 0, 0}, b{0, 0, 0};
    bool present = false;
};

float DistanceToSegment(const Vector3& p, const Segment& s) {
    const Vector3 ab = s.b - s.a;
    const float lengthSquared = glm::dot(ab, ab);
    // A segment of zero length would divide by zero, so it counts as its point a. The clamp keeps
    // the closest point between the ends: for a (0,0,0), b (0,2,0) and p (1,3,0), t = 6 / 4
    // becomes 1 and the distance is measured to b.
    const float t = lengthSquared > 0.0f ? std::clamp(glm::dot(p - s.a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (s.a + ab * t));
}

/// Index in `bones` of the first bone whose parent is `bone`, or -1.
int FirstChild(const std::vector<const Transform*>& bones, const Transform* bone) {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i] && bones[i]->Parent() == bone) return static_cast<int>(i);
    }
    return -1;
}

/// Index in `bones` of `bone`'s parent, or -1.
int ParentOf(const std::vector<const Transform*>& bones, const Transform* bone) {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i] && bones[i] == bone->Parent()) return static_cast<int>(i);
    }
    return -1;
}

std::vector<Segment> BoneSegments(const std::vector<const Transform*>& bones) {
    std::vector<Segment> segments(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Transform* bone = bones[i];
        if (!bone) continue;
        Segment& s = segments[i];
        s.present = true;
        s.a = s.b = bone->Position();
        // With several children, the one listed first in `bones` decides the direction.
        if (const int child = FirstChild(bones, bone); child >= 0) {
            s.b = bones[child]->Position();
        } else if (const int parent = ParentOf(bones, bone); parent >= 0) {
            // Mirrors the parent's joint through this one: parent at height 1.0 and bone at 1.5
            // end the tip at 2.0.
            s.b = s.a + (s.a - bones[parent]->Position());
        }
    }
    return segments;
}

}  // namespace

void SkinToBones(const Mesh& source, const Matrix4x4& meshToWorld, const std::vector<const Transform*>& bones,
                 float blendDistance, Mesh& out) {
    out.SetName(source.Name());
    out.vertices = source.vertices;
    out.normals = source.normals;
    out.tangents = source.tangents;
    out.uv = source.uv;
    out.uv2 = source.uv2;
    out.colors = source.colors;
    out.submeshes = source.submeshes;
    out.indexFormat = source.indexFormat;
    out.isReadable = source.isReadable;
    out.boneWeights.clear();
    out.bindposes.clear();

    const std::vector<Segment> segments = BoneSegments(bones);
    const bool anyBone = std::any_of(segments.begin(), segments.end(), [](const Segment& s) { return s.present; });
    if (anyBone) {
        out.bindposes.resize(bones.size(), Matrix4x4(1.0f));
        for (std::size_t i = 0; i < bones.size(); ++i) {
            // Takes a vertex from mesh space through the world into the bone's space. Multiplied
            // by the bone's unchanged world matrix this gives meshToWorld again, so the mesh
            // doesn't jump when first skinned.
            if (bones[i]) out.bindposes[i] = bones[i]->WorldToLocalMatrix() * meshToWorld;
        }
        out.boneWeights.resize(out.vertices.size());
        for (std::size_t v = 0; v < out.vertices.size(); ++v) {
            const Vector3 p = TransformPoint(meshToWorld, out.vertices[v]);
            int nearest = -1, second = -1;
            float dNearest = std::numeric_limits<float>::max(), dSecond = dNearest;
            for (std::size_t i = 0; i < segments.size(); ++i) {
                if (!segments[i].present) continue;
                const float d = DistanceToSegment(p, segments[i]);
                if (d < dNearest) {
                    // The former nearest bone moves down to second, or it would be lost for
                    // blending.
                    second = nearest;
                    dSecond = dNearest;
                    nearest = static_cast<int>(i);
                    dNearest = d;
                } else if (d < dSecond) {
                    second = static_cast<int>(i);
                    dSecond = d;
                }
            }
            BoneWeight& w = out.boneWeights[v];
            w.boneIndex0 = nearest;
            w.weight0 = 1.0f;
            if (second >= 0 && blendDistance > 0.0f) {
                // With blendDistance 0.15 and distances 0.10 and 0.16, the share is 0.5 * (1 -
                // 0.4) = 0.3, so the weights are 0.7 and 0.3. From a difference of 0.15 on, the
                // second bone gets 0.
                const float share = 0.5f * std::max(0.0f, 1.0f - (dSecond - dNearest) / blendDistance);
                w.weight0 = 1.0f - share;
                w.boneIndex1 = second;
                w.weight1 = share;
            }
        }
    }
    out.RecalculateBounds();
    out.MarkChanged();
}

void SkinBinding::Awake() {
    auto* renderer = GetGameObject().GetComponent<SkinnedMeshRenderer>();
    if (!renderer || !renderer->sharedMesh) {
        Log::Error("SkinBinding: no SkinnedMeshRenderer with a mesh on this object", this);
        return;
    }
    std::vector<const Transform*> bones;
    bones.reserve(renderer->bones.size());
    for (const Ref<Transform>& bone : renderer->bones) bones.push_back(bone.Get());
    // Only logged: the copy is still made, without weights, and SkinVertices then moves it by its
    // fallback matrix.
    if (std::none_of(bones.begin(), bones.end(), [](const Transform* b) { return b != nullptr; })) {
        Log::Error("SkinBinding: the renderer has no bones; the mesh stays with the object", this);
    }
    auto skinned = std::make_shared<Mesh>();
    SkinToBones(*renderer->sharedMesh, GetTransform().LocalToWorldMatrix(), bones, BlendDistance, *skinned);
    renderer->sharedMesh = std::move(skinned);
}

}  // namespace Engine
