/*
 * Splits a MeshFilter's mesh and turns the two sides into game objects. SplitMesh or
 * SplitMeshAsync produces the side data, CreateSplitObjects builds the pieces from it, and the
 * collider methods add convex colliders, baked either on the spot, in a worker job or during the
 * split itself. Pieces come from a stock of ready copies when there is one, otherwise from
 * instantiating the source object. A disabled, meshless MeshCollider serves as a placeholder that
 * is prepared ahead and filled in after the cut.
 */
#include "splitting/MeshSplitter.h"

#include <array>
#include <stdexcept>

#include "platform/engine/CachedCast.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConvexBake.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reactive/BlockPool.h"
#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/render/MeshRenderer.h"
#include "splitting/SplitWorkers.h"
#include "splitting/Splittable.h"
#include "splitting/core/LogWrapper.h"

namespace Orvan::Splitting {

// Returns nothing in two cases the caller cannot tell apart: the plane missed the mesh, or an
// asynchronous split of the same mesh is under way.
std::optional<EngineMeshSplitData> MeshSplitter::SplitMesh(Engine::MeshFilter& meshFilter, const PointPlane& slicePlane) {
    const Engine::MeshPtr mesh = meshFilter.sharedMesh;
    CheckRequest(mesh, meshFilter.GetGameObject().Name());
    if (meshesBeingSplit.Contains(mesh.get())) return std::nullopt;
    if (IsSplitting()) throw std::logic_error("This splitter is still running an asynchronous split of another mesh.");
    // Without this, CreateSplitObjects would find the meshes a previous asynchronous split had
    // filled and show those instead of this split's sides.
    ClearExtras();
    BorrowMemory(meshFilter.GetTransform(), mesh, slicePlane);
    // The default world-position step is CalculateWorldPositions (fused with the side values).
    return ComputeIntoMeshes();
}

void MeshSplitter::SplitMeshAsync(Engine::MeshFilter& meshFilter, const PointPlane& slicePlane, MeshSplitCallback callback,
                                  SplitExtras extras) {
    const Engine::MeshPtr mesh = meshFilter.sharedMesh;
    CheckRequest(mesh, meshFilter.GetGameObject().Name());
    // Capturing by reference works because StartAsync runs the snapshot before it returns; the
    // worker sees the copied data and not these locals.
    StartAsync(mesh, [&] { AllocateMemory(meshFilter.GetTransform(), mesh, slicePlane); }, std::move(callback), std::move(extras));
}

// Must follow the split it belongs to, before another one starts on this splitter: it reads
// originalMesh, the filled meshes, the plane and the submesh list as well as the data passed in.
SplitResult MeshSplitter::CreateSplitObjects(Engine::GameObject& rootObject, EngineMeshSplitData& meshSplitData,
                                             const Engine::MaterialPtr& capMaterial, bool destroyOriginalMeshWhenSplit, float splitForce,
                                             PieceStock* stock) {
    Engine::Transform* parent = rootObject.GetTransform().Parent();
    bool posReady = false, negReady = false;
    Engine::GameObject& posObject = NewPiece(rootObject, parent, stock, posReady);
    Engine::GameObject& negObject = NewPiece(rootObject, parent, stock, negReady);

    Engine::MeshFilter* posFilter = posObject.GetComponentInChildren<Engine::MeshFilter>(true);
    Engine::MeshFilter* negFilter = negObject.GetComponentInChildren<Engine::MeshFilter>(true);
    static const std::string kNoName;
    // Read in place: a copy of a long name would take memory from the heap at every cut.
    const std::string& name = originalMesh ? originalMesh->Name() : kNoName;

    // Holds references, so the loop's copies of a Side still act on the caller's data and on the
    // splitter's filled slots.
    struct Side {
        Engine::MeshFilter* filter;
        EngineMeshData& data;
        bool ready;
        Engine::MeshPtr& filled;  // filled by the worker; left holding the mesh it replaces when that is free
    };
    std::array<Engine::MeshPtr, 2>& filled = FilledDisplayMeshes();
    for (Side side : {Side{posFilter, meshSplitData.posMeshData, posReady, filled[0]},
                      Side{negFilter, meshSplitData.negMeshData, negReady, filled[1]}}) {
        if (!side.filter) continue;
        Engine::GameObject& meshObject = side.filter->GetGameObject();
        if (side.filled) {
            if (side.filled->Name() != name) side.filled->SetName(name);
            // The swap leaves the replaced mesh in the filled slot, from where TakeFreedMeshes can
            // pass it to a later split.
            std::swap(side.filter->sharedMesh, side.filled);
            // A ready copy's own mesh is free for another piece; a new copy's is the source's.
            if (!side.ready) side.filled.reset();
        } else if (side.ready && side.filter->sharedMesh) {
            // A ready copy owns its mesh, so the side can be written into it without allocating a
            // new one.
            Engine::Mesh& mesh = *side.filter->sharedMesh;
            if (mesh.Name() != name) mesh.SetName(name);
            side.data.FillMesh(mesh);
        } else {
            // A fresh copy still shares the source's mesh, and writing into that would change the
            // source, so it gets a mesh of its own.
            side.filter->sharedMesh = side.data.CreateMesh(name);
        }
        // The copied collider still has the shape of the uncut object. CopiedCollider passes over
        // the prepared placeholder, which has to survive for AddMeshCollider.
        if (Engine::Collider* copied = CopiedCollider(meshObject)) Engine::Destroy(*copied);
        if (auto* renderer = meshObject.GetComponent<Engine::MeshRenderer>())
            RemoveUnusedMaterials(*renderer, side.data.unfilteredSubmeshes(), capMaterial);
    }

    TryGeneratePhysics(posObject, negObject, PhysicsMesh(meshSplitData, true), PhysicsMesh(meshSplitData, false), splitForce);

    // Set whatever the source's flag says: the argument destroyOriginalMeshWhenSplit concerns the
    // mesh cut now, this one the piece's mesh when it is cut again.
    for (Engine::GameObject* piece : {&posObject, &negObject})
        if (auto* splittable = piece->GetComponent<Splittable>()) splittable->DestroyOriginalMeshWhenSplit = true;

    // Comes last because the steps above still use the original mesh: its name is read in place
    // and its bounds give the volume for the masses.
    if (destroyOriginalMeshWhenSplit) DestroyOriginalMesh();

    return SplitResult(&posObject, &negObject, posFilter ? &posFilter->GetGameObject() : nullptr,
                       negFilter ? &negFilter->GetGameObject() : nullptr);
}

// isReady tells the caller who owns the piece's mesh: true for a stock copy with its own, false
// for an instantiated one that shares the source's. A missing or empty stock falls back to
// instantiating.
Engine::GameObject& MeshSplitter::NewPiece(Engine::GameObject& rootObject, Engine::Transform* parent, PieceStock* stock, bool& isReady) {
    Engine::GameObject* ready = stock ? stock->Take(rootObject, parent) : nullptr;
    isReady = ready != nullptr;
    if (!ready) return Engine::Instantiate(rootObject, parent);
    // The copy is of the object the stock was made from; a piece of it being cut again has more
    // materials (the cap), which the piece starts from as a copy of it would.
    const auto* from = rootObject.GetComponentInChildren<Engine::MeshRenderer>(true);
    auto* to = ready->GetComponentInChildren<Engine::MeshRenderer>(true);
    if (from && to) to->sharedMaterials.assign(from->sharedMaterials.begin(), from->sharedMaterials.end());
    // The pieces' bodies are set up from the copy's (see TryGeneratePhysics): it carries the source's.
    auto* body = rootObject.GetComponent<Engine::Rigidbody>();
    auto* copyBody = ready->GetComponent<Engine::Rigidbody>();
    if (body && copyBody) Engine::CopyFields(*body, *copyBody, {});
    return *ready;
}

// Bakes before the mesh is assigned, so that the collider finds the hull ready. This blocks the
// calling thread for the length of the bake.
void MeshSplitter::GenerateMeshCollider(Engine::GameObject& go, const Engine::MeshPtr& mesh) {
    if (!mesh) return;
    Engine::BakeConvexMesh(*mesh);
    AddMeshCollider(go, mesh);
}

void MeshSplitter::GenerateMeshColliderAsync(Engine::GameObject& go, Engine::MeshPtr mesh) {
    GenerateMeshCollidersAsync({{&go, std::move(mesh)}});
}

void MeshSplitter::GenerateMeshCollidersAsync(std::initializer_list<ColliderRequest> requests) {
    struct Bake {
        // The piece may be destroyed while the worker is baking; the reference then yields null
        // and the piece is skipped.
        Engine::Ref<Engine::GameObject> target;
        Engine::MeshPtr mesh;
        bool baked = false;
    };
    // One job and one hand-back for all of them: each submission may wait on the pool's lock
    // and wake a worker, which the main thread pays for within its frame.
    using Bakes = std::vector<Bake, Engine::BlockAllocator<Bake>>;
    auto bakes = std::allocate_shared<Bakes>(Engine::BlockAllocator<Bakes>{});
    bakes->reserve(requests.size());
    for (const ColliderRequest& r : requests)
        if (r.go && r.mesh) bakes->push_back(Bake{Engine::Ref<Engine::GameObject>(*r.go), r.mesh});
    // Requests without an object or mesh were left out above. Returning here first means a call
    // with nothing to bake does not need a main-thread queue.
    if (bakes->empty()) return;
    const Engine::SyncContext context = Engine::MainThreadQueue::Current();
    if (context.IsEmpty()) throw std::logic_error("An asynchronous bake must start on a thread with a main-thread queue.");
    const bool submitted = SplitWorkerPool().Submit([bakes, context]() mutable {
        for (Bake& bake : *bakes) {
            // Caught per mesh, so one failed bake does not cost the others their colliders; its
            // `baked` stays false and the main-thread step passes it by.
            try {
                Engine::BakeConvexMesh(*bake.mesh);
                bake.baked = true;
            } catch (const std::exception& e) {
                LogWrapper::LogError(std::string("Convex bake of mesh \"") + bake.mesh->Name() + "\" failed: " + e.what());
            }
        }
        // The mesh references are dropped on the main thread either way.
        context.Post([bakes = std::move(bakes)] {
            for (Bake& bake : *bakes)
                if (Engine::GameObject* target = bake.target.Get(); target && bake.baked) AddMeshCollider(*target, bake.mesh);
        });
    });
    // The objects simply stay without these colliders.
    if (!submitted) LogWrapper::LogError("Convex bake not started: the worker pool is shut down.");
}

// Uses the hulls the split's worker has already baked, so the main thread bakes nothing. Call it
// before the next split, which clears them.
void MeshSplitter::AddBakedCollidersLater(Engine::GameObject* pos, Engine::MeshPtr posMesh, Engine::GameObject* neg,
                                          Engine::MeshPtr negMesh) {
    const Engine::SyncContext context = Engine::MainThreadQueue::Current();
    if (context.IsEmpty()) throw std::logic_error("Baked colliders are added through a main-thread queue; this thread has none.");
    struct Side {
        Engine::Ref<Engine::GameObject> target;
        Engine::MeshPtr mesh;
        Engine::ConvexHullPtr hull;
    };
    const std::array<Engine::ConvexHullPtr, 2>& hulls = BakedHulls();
    // The hull pointers are copied into the posted step, so clearing the extras before it runs
    // does not take them away.
    std::array<Side, 2> sides = {Side{Engine::Ref<Engine::GameObject>(pos), std::move(posMesh), hulls[0]},
                                 Side{Engine::Ref<Engine::GameObject>(neg), std::move(negMesh), hulls[1]}};
    context.Post([sides = std::move(sides)] {
        // A side without a hull gets no collider, be it that no bake was asked for or that the
        // bake failed.
        for (const Side& side : sides)
            if (Engine::GameObject* target = side.target.Get(); target && side.mesh && side.hull) AddMeshCollider(*target, side.mesh, side.hull);
    });
}

// Meant to run ahead of the cut, on a ready copy. Calling it again does nothing, since the first
// call's placeholder is found.
void MeshSplitter::PrepareMeshCollider(Engine::GameObject& go) {
    if (PreparedMeshCollider(go)) return;
    // Gone now rather than at the cut: the copy then holds as many components as the source.
    if (Engine::Collider* copied = CopiedCollider(go)) Engine::Destroy(*copied);
    auto& collider = go.AddComponent<Engine::MeshCollider>();
    collider.SetEnabled(false);
    collider.SetConvex(true);
}

// The placeholder carries no mark and is known by its state: disabled, without a mesh and not
// being destroyed. Giving it a mesh or enabling it before AddMeshCollider would make it look like
// a copied collider, which the cut destroys.
Engine::MeshCollider* MeshSplitter::PreparedMeshCollider(const Engine::GameObject& go) {
    for (const auto& component : go.Components()) {
        auto* collider = Engine::CachedCast<Engine::MeshCollider>(component.get());
        if (collider && !collider->Enabled() && !collider->SharedMesh() && !collider->IsDestroyRequested()) return collider;
    }
    return nullptr;
}

// Returns the first collider that is not the placeholder, whatever its kind.
Engine::Collider* MeshSplitter::CopiedCollider(const Engine::GameObject& go) {
    const Engine::MeshCollider* prepared = PreparedMeshCollider(go);
    for (const auto& component : go.Components()) {
        auto* collider = Engine::CachedCast<Engine::Collider>(component.get());
        if (collider && collider != prepared) return collider;
    }
    return nullptr;
}

// Fills the placeholder if there is one, otherwise adds a component. Enabling comes last so the
// collider does not take part in physics before its mesh and hull are set; from then on it no
// longer counts as prepared, so a later cut of a copy removes it as a copied collider.
void MeshSplitter::AddMeshCollider(Engine::GameObject& go, const Engine::MeshPtr& mesh, Engine::ConvexHullPtr hull) {
    Engine::MeshCollider* collider = PreparedMeshCollider(go);
    if (!collider) collider = &go.AddComponent<Engine::MeshCollider>();
    collider->SetConvex(true);
    collider->SetSharedMesh(mesh);  // takes the hull baked for this mesh
    if (hull) collider->SetBakedHull(std::move(hull));
    collider->SetEnabled(true);
}

}  // namespace Orvan::Splitting
