#pragma once
// A scene object whose static mesh (a mesh filter's) can be cut in two.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "splitting/MeshSplitter.h"
#include "splitting/PieceStock.h"
#include "splitting/SplittableOf.h"

namespace Orvan::Splitting {

/// Split: after a cut, two new copies of this object beside it, each with its piece; this object
/// is unchanged; colliders are baked at once. SplitAsync: the same, with the geometry and the
/// collider bakes on a worker, in one job (colliders appear in the frame after the callback).
class Splittable final : public SplittableOf<Splittable, MeshSplitter> {
    ENGINE_COMPONENT(Splittable)
public:
    /// The mesh filter whose mesh is split (in a piece: the piece's own filter).
    Engine::Ref<Engine::MeshFilter> targetMeshFilter;
    /// Give both pieces' mesh objects a convex mesh collider.
    bool generateMeshColliders = true;

    /// Fields: those of SplittableBase, then targetMeshFilter, generateMeshColliders.
    void DescribeFields(Engine::FieldVisitor& v) override;

    /// Readies this object for `count` pieces to be cut from it and from its pieces: as many ready
    /// copies (see PieceStock; `made`, which may be empty, sees each one first), which the splits
    /// take as their pieces while there are any, each with a mesh to be written into, and the
    /// splitter's working memory made ready for the mesh (see MeshSplitterBase::Prepare). A head
    /// cut again and again then makes no new objects or meshes. Main thread.
    void PrepareCuts(std::size_t count, const std::function<void(Engine::GameObject&)>& made = {});
    /// Ready copies left for this object and its pieces.
    std::size_t ReadyCopies() const { return _ready ? _ready->copies.Ready() : 0; }

private:
    friend class SplittableOf<Splittable, MeshSplitter>;
    /// A head is cut again and again: its pieces are cut next with the splitter warm from this split.
    static constexpr bool kPiecesShareSplitter = true;

    bool HasTarget();
    std::optional<EngineMeshSplitData> SplitTarget(MeshSplitter& splitter, const PointPlane& plane);
    void StartTargetSplit(MeshSplitter& splitter, const PointPlane& plane, MeshSplitCallback done);
    SplitResult BuildPieces(MeshSplitter& splitter, EngineMeshSplitData& data);
    void GenerateColliders(MeshSplitter& splitter, const SplitResult& result, EngineMeshSplitData& data, bool async);
    /// The meshes the split took from the ready stock go back to it.
    void Missed(MeshSplitter& splitter);

    /// What PrepareCuts made, shared with the pieces cut from this object as the splitter is: the
    /// copies, a mesh for each piece's physics side (see EngineMeshData::Mesh), and display meshes
    /// for a worker to fill (see EngineSplitterBase::TakeFreedMeshes).
    struct Ready {
        PieceStock copies;
        std::vector<Engine::MeshPtr> physicsMeshes;
        std::vector<Engine::MeshPtr> displayMeshes;
    };
    std::shared_ptr<Ready> _ready;
};

// Compiled once, in Splittable.cpp.
extern template class SplittableOf<Splittable, MeshSplitter>;

}  // namespace Orvan::Splitting
