#pragma once
// What the static and the skinned splitter share on the engine side: the request checks with
// their two messages, the snapshot of an engine mesh, the asynchronous protocol (snapshot on the
// calling thread, geometry on a worker, completion posted back to the main thread), and the
// pieces' materials and physics.
//
// Asynchronous protocol. The target mesh is entered into meshesBeingSplit on the main thread when
// the split starts and stays there until the split is over: when it failed, the worker removes
// it right after logging; otherwise the completion step removes it on the main thread just before
// the callback runs. So a second request for the same mesh is dropped for as long as the first
// one may still read this splitter's per-split state (its pieces are built from it).
//
// A splitter that splits asynchronously must be owned by a std::shared_ptr (the worker keeps it
// alive). It runs one split at a time; the references the worker holds are handed back to the
// main thread to be dropped there.

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/geometry/Mesh.h"
#include "platform/physics/ConvexBake.h"
#include "platform/reactive/InplaceFunction.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "splitting/EngineMeshData.h"
#include "splitting/SplitResult.h"
#include "splitting/core/MeshSplitterBase.h"

namespace Engine {
class Rigidbody;
}

namespace Orvan::Splitting {

/// Receives the two sides of an asynchronous split on the main thread, or nothing when the plane
/// missed the mesh.
using MeshSplitCallback = Engine::InplaceFunction<void(std::optional<EngineMeshSplitData>)>;

/// What the worker of an asynchronous split does for its completion besides the split, so that the
/// main thread finds it done.
struct SplitExtras {
    /// Bake both sides' convex hulls (see EngineSplitterBase::BakedHulls).
    bool bakeHulls = false;
    /// A mesh for the positive and one for the negative side (both or none), which nothing else
    /// touches until the completion: each is filled with its side, as the pieces' physics meshes
    /// (see PhysicsMesh).
    std::array<Engine::MeshPtr, 2> physicsMeshes;
    /// The same for the meshes the pieces show (see MeshSplitter::CreateSplitObjects); only with
    /// physics meshes.
    std::array<Engine::MeshPtr, 2> displayMeshes;
};

class EngineSplitterBase : public MeshSplitterBase, public std::enable_shared_from_this<EngineSplitterBase> {
public:
    /// Cap texture rectangle (0, 0) to (1, 1). Routes the core's log lines to the engine log.
    EngineSplitterBase();
    /// Cap texture rectangle capUVMin to capUVMax.
    EngineSplitterBase(Vector2 capUVMin, Vector2 capUVMax);

    /// "MeshFilter of object \"<objectName>\" does not have a mesh."
    static std::string MissingMeshMessage(const std::string& objectName);
    /// "Mesh \"<meshName>\" is not readable. Read/Write must be enabled in the import settings to perform splitting."
    static std::string UnreadableMeshMessage(const std::string& meshName);

    /// Lines `renderer`'s shared materials up with a side's count list `subMehses`: material i
    /// stays when subMehses[i] > 0; capMaterial is appended when the list has a cap entry above 0.
    /// Main thread.
    void RemoveUnusedMaterials(Engine::RendererComponent& renderer, const std::vector<int32_t>& subMehses,
                               const Engine::MaterialPtr& capMaterial);

    /// Waits a frame, then has the engine recompute the centre of mass of posObject's and
    /// negObject's rigid bodies (those still there). Start it on a behaviour.
    static Engine::Routine ResetCenterOfMassNextFrame(SplitResult gameobjects);

    using MeshSplitterBase::Prepare;
    /// MeshSplitterBase::Prepare for `mesh`, the synchronous split's view of it included. Main thread.
    void Prepare(const Engine::Mesh& mesh);

    using MeshSplitterBase::Recycle;
    /// Hands a split's arrays back for the next split to fill, once its engine meshes are made
    /// (the sides' arrays are left empty). Nothing while an asynchronous split runs. Main thread.
    void Recycle(EngineMeshSplitData&& used);

    /// The mesh of the last split.
    const Engine::MeshPtr& OriginalMesh() const { return originalMesh; }
    /// True from the start of an asynchronous split until its completion step or its failure.
    bool IsSplitting() const { return _busy.load(); }
    /// The hulls of the positive and the negative side the last asynchronous split baked on its
    /// worker; null for a side not baked (not asked for, or its bake failed: that is logged).
    /// Main thread, from the split's completion on.
    const std::array<Engine::ConvexHullPtr, 2>& BakedHulls() const { return _bakedHulls; }
    /// The physics meshes the last split's worker filled with the positive and the negative side
    /// (see SplitExtras); both null when it filled none. Main thread, from the split's completion on.
    const std::array<Engine::MeshPtr, 2>& FilledPhysicsMeshes() const;
    /// The physics mesh of the positive or the negative side of the last split: the filled mesh
    /// when the worker filled one, else `data`'s (see EngineMeshData::Mesh). Main thread.
    const Engine::MeshPtr& PhysicsMesh(EngineMeshSplitData& data, bool positive);
    /// Forgets the last split's extras (the references it holds to hulls and meshes). Main thread.
    void ClearExtras();
    /// Hands back the meshes given to the last split's worker that it did not fill (the plane
    /// missed), physics ones onto `physics` and display ones onto `display`. Main thread.
    void TakeUnfilledMeshes(std::vector<Engine::MeshPtr>& physics, std::vector<Engine::MeshPtr>& display);
    /// The meshes the last piece building put aside (see MeshSplitter::CreateSplitObjects), for
    /// other splits to fill; null where none. Main thread.
    std::array<Engine::MeshPtr, 2> TakeFreedMeshes() { return std::exchange(FilledDisplayMeshes(), {}); }

    /// Sizes the material scratch list for a renderer of `count` materials, so a split's first
    /// piece building does not grow it.
    void ReserveMaterials(std::size_t count) { sharedMaterials.reserve(count + 1); }

protected:
    /// Raises SplitRequestError with the missing-mesh message (no mesh, or a destroyed one) or the
    /// unreadable-mesh message. `objectName`: the holder's game object.
    static void CheckRequest(const Engine::MeshPtr& mesh, const std::string& objectName);

    using MeshSplitterBase::AllocateMemory;
    /// Takes the snapshot: the transform's object-to-world matrix and world rotation, every
    /// channel of `mesh`, and the plane. Main thread.
    void AllocateMemory(const Engine::Transform& meshTransform, const Engine::MeshPtr& mesh, const PointPlane& slicePlane);
    /// The same, reading `mesh`'s arrays in place instead of copying them: only for a split run
    /// to its end before anything can change the mesh (SplitMesh). Main thread.
    void BorrowMemory(const Engine::Transform& meshTransform, const Engine::MeshPtr& mesh, const PointPlane& slicePlane);

    /// The compute stage after AllocateMemory or BorrowMemory, the sides written into this
    /// splitter's own engine meshes (see SplitMeshes); nothing when the plane missed. Raises the
    /// core's errors. Main thread.
    std::optional<EngineMeshSplitData> ComputeIntoMeshes();

    /// The asynchronous split after the request checks: drops the request when `mesh` is being
    /// split, else enters it, runs `snapshot` here, and hands the compute stage to a worker, which
    /// then does the `extras`. Errors of `snapshot` are raised here (the mesh leaves the set first).
    void StartAsync(const Engine::MeshPtr& mesh, const Engine::InplaceFunction<void()>& snapshot, MeshSplitCallback callback,
                    SplitExtras extras = {});

    /// Shares negObject's rigid body settings and mass among the pieces and pushes them apart;
    /// nothing when negObject has no rigid body.
    void TryGeneratePhysics(Engine::GameObject& posObject, Engine::GameObject& negObject, const Engine::MeshPtr& posMesh,
                            const Engine::MeshPtr& negMesh, float splitForce);

    /// Destroys the mesh that was split.
    void DestroyOriginalMesh();

    /// The display meshes the last split's worker filled (both null when none), which the piece
    /// building swaps in for the ready copies' own meshes. Main thread, from the split's completion on.
    std::array<Engine::MeshPtr, 2>& FilledDisplayMeshes();

    /// The mesh being split (kept alive for the split's duration).
    Engine::MeshPtr originalMesh;
    /// Scratch list for RemoveUnusedMaterials; empty between calls.
    std::vector<Engine::MaterialPtr> sharedMaterials;

private:
    Engine::Rigidbody* GeneratePhysics(Engine::GameObject& newObject, const Engine::MeshPtr& newMesh, Engine::Rigidbody& originalRb,
                                       float originalMass, float originalVolume);

    /// Does the split's extras with its two sides. On the split's worker.
    void DoExtras(const MeshSplitData& data);

    std::atomic<bool> _busy{false};
    EngineMeshView _borrowed;  // the mesh a synchronous split reads
    SplitMeshes _meshes;       // what a synchronous split writes
    // The current split's extras: set on the main thread before its worker starts, done by the
    // worker, read on the main thread from the completion on (the hand-offs order them).
    bool _bakeHulls = false;
    std::array<Engine::ConvexHullPtr, 2> _bakedHulls;
    std::array<Engine::MeshPtr, 2> _physicsToFill;
    std::array<Engine::MeshPtr, 2> _displayToFill;
    bool _meshesFilled = false;
};

/// Installs the core's log sink so its lines go to the engine log (done by every splitter).
void InstallSplittingLog();

}  // namespace Orvan::Splitting
