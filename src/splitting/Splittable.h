#pragma once
// A scene object whose static mesh (a mesh filter's) can be cut in two.

#include <cstddef>
#include <memory>

#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "splitting/MeshSplitter.h"
#include "splitting/PieceStock.h"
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

    /// Makes `count` ready copies of this object (see PieceStock), which the splits of this object
    /// and of the pieces cut from it take as their pieces while there are any: a head cut again
    /// and again then makes no new objects. Main thread.
    void PrepareCopies(std::size_t count);
    /// Ready copies left for this object and its pieces.
    std::size_t ReadyCopies() const { return _stock ? _stock->Ready() : 0; }

private:
    friend class SplittableOf<Splittable, MeshSplitter>;
    /// A head is cut again and again: its pieces are cut next with the splitter warm from this split.
    static constexpr bool kPiecesShareSplitter = true;

    bool HasTarget();
    std::optional<EngineMeshSplitData> SplitTarget(MeshSplitter& splitter, const PointPlane& plane);
    void StartTargetSplit(MeshSplitter& splitter, const PointPlane& plane, MeshSplitCallback done);
    SplitResult BuildPieces(MeshSplitter& splitter, EngineMeshSplitData& data);
    void GenerateColliders(const SplitResult& result, EngineMeshSplitData& data, bool async);

    /// Shared with the pieces cut from this object, as the splitter is.
    std::shared_ptr<PieceStock> _stock;
};

// Compiled once, in Splittable.cpp.
extern template class SplittableOf<Splittable, MeshSplitter>;

}  // namespace Orvan::Splitting
