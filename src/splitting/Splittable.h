#pragma once
// A scene object whose static mesh (a mesh filter's) can be cut in two.

#include <memory>

#include "platform/engine/Ref.h"
#include "platform/render/MeshRenderer.h"
#include "splitting/MeshSplitter.h"
#include "splitting/SplittableBase.h"

namespace Orvan::Splitting {

class Splittable final : public SplittableBase {
    ENGINE_COMPONENT(Splittable)
public:
    /// The mesh filter whose mesh is split (in a piece: the piece's own filter).
    Engine::Ref<Engine::MeshFilter> targetMeshFilter;
    /// Give both pieces' mesh objects a convex mesh collider.
    bool generateMeshColliders = true;

    /// After a cut: two new copies of this object beside it, each with its piece; this object is
    /// unchanged. Colliders are baked at once.
    SplitResult Split(const PointPlane& plane) override;
    /// As Split, with the geometry and the collider bakes on workers (colliders appear after the
    /// callback).
    void SplitAsync(const PointPlane& plane, SplitResultCallback callback) override;

    /// The splitter made when the behaviour woke (cap corners as they were then).
    const std::shared_ptr<MeshSplitter>& Splitter();

    /// Fields: those of SplittableBase, then targetMeshFilter, generateMeshColliders.
    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    /// False, with an error line, when targetMeshFilter is not set.
    bool HasTarget();
    /// The pieces are cut next when a head is cut again and again: they share this splitter,
    /// whose memory is warm from this split, instead of starting from a new one.
    void PassSplitterOn(const SplitResult& result, const std::shared_ptr<MeshSplitter>& splitter);
    /// This object's splitter, or a new one when the shared one is running another split.
    MeshSplitter& IdleSplitter();

    std::shared_ptr<MeshSplitter> _meshSplitter;
};

}  // namespace Orvan::Splitting
