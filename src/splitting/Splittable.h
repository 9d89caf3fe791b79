#pragma once
// A scene object whose static mesh (a mesh filter's) can be cut in two.

#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "splitting/MeshSplitter.h"
#include "splitting/SplittableOf.h"

namespace Orvan::Splitting {

/// Split: after a cut, two new copies of this object beside it, each with its piece; this object
/// is unchanged; colliders are baked at once. SplitAsync: the same, with the geometry and the
/// collider bakes on workers (colliders appear after the callback).
class Splittable final : public SplittableOf<Splittable, MeshSplitter> {
    ENGINE_COMPONENT(Splittable)
public:
    /// The mesh filter whose mesh is split (in a piece: the piece's own filter).
    Engine::Ref<Engine::MeshFilter> targetMeshFilter;
    /// Give both pieces' mesh objects a convex mesh collider.
    bool generateMeshColliders = true;

    /// Fields: those of SplittableBase, then targetMeshFilter, generateMeshColliders.
    void DescribeFields(Engine::FieldVisitor& v) override;

private:
    friend class SplittableOf<Splittable, MeshSplitter>;
    /// A head is cut again and again: its pieces are cut next with the splitter warm from this split.
    static constexpr bool kPiecesShareSplitter = true;

    bool HasTarget();
    std::optional<EngineMeshSplitData> SplitTarget(MeshSplitter& splitter, const PointPlane& plane);
    void StartTargetSplit(MeshSplitter& splitter, const PointPlane& plane, MeshSplitCallback done);
    SplitResult BuildPieces(MeshSplitter& splitter, EngineMeshSplitData& data);
    void GenerateColliders(const SplitResult& result, EngineMeshSplitData& data, bool async);
};

// Compiled once, in Splittable.cpp.
extern template class SplittableOf<Splittable, MeshSplitter>;

}  // namespace Orvan::Splitting
