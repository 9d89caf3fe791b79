#pragma once
// Splits the mesh shown by a mesh filter, at once (SplitMesh) or with the geometry on a worker
// (SplitMeshAsync), and builds the two piece objects (CreateSplitObjects) and their convex
// colliders (GenerateMeshCollider, GenerateMeshColliderAsync). Splittable is its usual caller.

#include <initializer_list>

#include "splitting/EngineSplitterBase.h"
#include "splitting/PieceStock.h"

namespace Engine {
class Collider;
class MeshCollider;
class MeshFilter;
}

namespace Orvan::Splitting {

class MeshSplitter : public EngineSplitterBase {
public:
    /// Cap texture rectangle (0, 0) to (1, 1).
    MeshSplitter() = default;
    /// Cap texture rectangle capUVMin to capUVMax.
    MeshSplitter(Vector2 capUVMin, Vector2 capUVMax) : EngineSplitterBase(capUVMin, capUVMax) {}

    /// Splits meshFilter's mesh by the world-space slicePlane now. Nothing when the plane misses
    /// the mesh or the mesh is being split asynchronously. Raises SplitRequestError for a filter
    /// without mesh or an unreadable mesh. Main thread.
    std::optional<EngineMeshSplitData> SplitMesh(Engine::MeshFilter& meshFilter, const PointPlane& slicePlane);

    /// Takes the snapshot now and splits on a worker; the callback (may be empty) gets the result,
    /// or nothing when the plane missed, on the main thread in a later frame. A request for a mesh
    /// already being split is dropped without a callback; an error on the worker is logged and
    /// gives no callback. Request errors are raised here. Main thread; the splitter must be owned
    /// by a std::shared_ptr. The worker also does the `extras` (hulls for AddBakedCollidersLater,
    /// the pieces' meshes for CreateSplitObjects).
    void SplitMeshAsync(Engine::MeshFilter& meshFilter, const PointPlane& slicePlane, MeshSplitCallback callback,
                        SplitExtras extras = {});

    /// Builds the pieces of the last split: two copies of rootObject under its parent, each with
    /// its display mesh (named as the split mesh), without the copied collider on the mesh object,
    /// with materials lined up with the kept submeshes (capMaterial last), the rigid-body shares
    /// and push, and a Splittable that destroys its mesh when split again. The source is not
    /// changed; its mesh is destroyed when destroyOriginalMeshWhenSplit. With a `stock`, the
    /// pieces are ready copies from it while it has them (see PieceStock), given the source's
    /// materials and rigid-body settings; a ready copy's mesh filter holds a mesh of its own (see MakePieceMesh), which
    /// its piece's mesh is written into. The meshes the split's worker filled, if it did, are the
    /// pieces' display meshes (a ready copy's own is put aside, see TakeFreedMeshes) and physics
    /// meshes (see PhysicsMesh). Main thread.
    SplitResult CreateSplitObjects(Engine::GameObject& rootObject, EngineMeshSplitData& meshSplitData, const Engine::MaterialPtr& capMaterial,
                                   bool destroyOriginalMeshWhenSplit, float splitForce, PieceStock* stock = nullptr);

    /// Bakes mesh's convex hull now and gives go a convex mesh collider of it. Main thread.
    static void GenerateMeshCollider(Engine::GameObject& go, const Engine::MeshPtr& mesh);
    /// Bakes on a worker; the collider is added on the main thread in a later frame (not at all
    /// when go is gone by then, or the bake failed: that is logged). Main thread.
    static void GenerateMeshColliderAsync(Engine::GameObject& go, Engine::MeshPtr mesh);
    /// An object and the mesh to bake for its collider.
    struct ColliderRequest {
        Engine::GameObject* go;
        Engine::MeshPtr mesh;
    };
    /// GenerateMeshColliderAsync for each request (those with an object and a mesh), baked one
    /// after the other in a single worker job. Main thread.
    static void GenerateMeshCollidersAsync(std::initializer_list<ColliderRequest> requests);
    /// Gives go, in place of its collider (the copy of the source's), a switched-off convex mesh
    /// collider without mesh, which the collider of a piece built on go later takes instead of a
    /// new one (a ready copy's, see Splittable::PrepareCuts). Main thread.
    static void PrepareMeshCollider(Engine::GameObject& go);
    /// Gives pos and neg (those there) convex mesh colliders of posMesh and negMesh with the hulls
    /// the last asynchronous split baked (see SplitMeshAsync), in the next drain of the main
    /// thread's queue, as a bake on a worker would arrive; a side without a hull gets none. Objects
    /// gone by then are skipped. From the split's completion on; main thread.
    void AddBakedCollidersLater(Engine::GameObject* pos, Engine::MeshPtr posMesh, Engine::GameObject* neg, Engine::MeshPtr negMesh);

private:
    /// A ready copy of rootObject from `stock` (may be null; `ready` tells), else a new copy.
    static Engine::GameObject& NewPiece(Engine::GameObject& rootObject, Engine::Transform* parent, PieceStock* stock, bool& ready);
    /// A convex mesh collider of `mesh` on go; with a `hull`, that is its shape. A prepared
    /// collider on go (see PrepareMeshCollider) is switched on for it instead of adding one.
    static void AddMeshCollider(Engine::GameObject& go, const Engine::MeshPtr& mesh, Engine::ConvexHullPtr hull = nullptr);
    /// The first collider on go that is not its prepared one (the copy of the source's).
    static Engine::Collider* CopiedCollider(const Engine::GameObject& go);
    /// go's prepared collider: a mesh collider switched off, without mesh; null when it has none.
    static Engine::MeshCollider* PreparedMeshCollider(const Engine::GameObject& go);
};

}  // namespace Orvan::Splitting
