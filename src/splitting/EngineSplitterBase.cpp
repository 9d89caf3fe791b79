/*
 * Carries a mesh split from engine objects into the geometry core and back. A synchronous split
 * borrows the mesh's arrays and computes into engine meshes on the spot; an asynchronous one
 * copies the mesh, computes on a worker and posts the result to the caller's main-thread queue.
 * Both paths share originalMesh and the extras, while _busy and meshesBeingSplit keep asynchronous
 * work from overlapping. Extras are cleared before a new split and are readable from its
 * completion on. Once the sides exist, other methods here give the pieces their materials, mass,
 * velocity and separating impulse.
 */
#include "splitting/EngineSplitterBase.h"

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reactive/BlockPool.h"
#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/WorkerPool.h"
#include "splitting/SplitWorkers.h"
#include "splitting/core/LogWrapper.h"

namespace Orvan::Splitting {

namespace {

void ToEngineLog(LogLevel level, const void* context, std::string_view text) {
    // The core passes a context only from the main thread, and only engine objects.
    const auto* object = static_cast<const Engine::Object*>(context);
    switch (level) {
        case LogLevel::Error: Engine::Log::Error(text, object); break;
        case LogLevel::Warning: Engine::Log::Warning(text, object); break;
        case LogLevel::Info: Engine::Log::Info(text, object); break;
    }
}

}  // namespace

// The sink is shared by the whole process, so the once-flag lets every constructor call this, from
// whichever thread, while the sink is set a single time.
void InstallSplittingLog() {
    static std::once_flag once;
    std::call_once(once, [] { LogWrapper::SetSink(&ToEngineLog); });
}

EngineSplitterBase::EngineSplitterBase() { InstallSplittingLog(); }

EngineSplitterBase::EngineSplitterBase(Vector2 capUVMin, Vector2 capUVMax) : MeshSplitterBase(capUVMin, capUVMax) { InstallSplittingLog(); }

std::string EngineSplitterBase::MissingMeshMessage(const std::string& objectName) {
    return "MeshFilter of object \"" + objectName + "\" does not have a mesh.";
}

std::string EngineSplitterBase::UnreadableMeshMessage(const std::string& meshName) {
    return "Mesh \"" + meshName + "\" is not readable. Read/Write must be enabled in the import settings to perform splitting.";
}

// Callers dereference the mesh after this returns, so it must come first in a request. The null
// test also has to precede isReadable, which reads through the pointer.
void EngineSplitterBase::CheckRequest(const Engine::MeshPtr& mesh, const std::string& objectName) {
    // A destroyed mesh counts as none, as a destroyed asset reads as missing in the engine.
    if (!mesh || mesh->IsDestroyRequested()) throw SplitRequestError(MissingMeshMessage(objectName));
    if (!mesh->isReadable) throw SplitRequestError(UnreadableMeshMessage(mesh->Name()));
}

// Copies the mesh's channels, so the split no longer depends on the engine mesh once this returns.
// That is what lets a worker compute while the main thread goes on using the mesh.
void EngineSplitterBase::AllocateMemory(const Engine::Transform& meshTransform, const Engine::MeshPtr& mesh, const PointPlane& slicePlane) {
    originalMesh = mesh;
    // Filling a spare snapshot and moving it into the core avoids a second copy of the arrays.
    MeshSnapshot snapshot = SpareSnapshot();
    TakeSnapshot(*mesh, snapshot);
    MeshSplitterBase::AllocateMemory(std::move(snapshot), ToCore(meshTransform.LocalToWorldMatrix()), ToCore(meshTransform.Rotation()),
                                     slicePlane);
}

void EngineSplitterBase::BorrowMemory(const Engine::Transform& meshTransform, const Engine::MeshPtr& mesh, const PointPlane& slicePlane) {
    // The view handed to the core reads this mesh's arrays in place, so the reference has to be
    // held for as long as the split runs.
    originalMesh = mesh;
    MeshSplitterBase::AllocateMemory(_borrowed.Of(*mesh), ToCore(meshTransform.LocalToWorldMatrix()), ToCore(meshTransform.Rotation()), slicePlane);
}

void EngineSplitterBase::Prepare(const Engine::Mesh& mesh) {
    MeshSplitterBase::Prepare(_borrowed.Of(mesh));
    _meshes.Prepare(mesh);
}

std::optional<EngineMeshSplitData> EngineSplitterBase::ComputeIntoMeshes() {
    // The targets must be set before the compute stage, which writes the sides while it runs.
    WriteSidesTo(&_meshes.Sink(0), &_meshes.Sink(1));
    std::optional<MeshSplitData> data = ComputeSplitOrThrow();
    if (!data) return std::nullopt;
    return _meshes.Take(std::move(*data));
}

void EngineSplitterBase::Recycle(EngineMeshSplitData&& used) {
    // The engine meshes go back even during an asynchronous split; the test below holds back just
    // the plain arrays.
    _meshes.Recycle(used);
    if (IsSplitting()) return;  // a worker may be filling outputs right now
    MeshSplitterBase::Recycle(MeshSplitData(std::move(used.posMeshData.arrays), std::move(used.negMeshData.arrays)));
}

void EngineSplitterBase::StartAsync(const Engine::MeshPtr& mesh, const Engine::InplaceFunction<void()>& snapshot, MeshSplitCallback callback,
                                    SplitExtras extras) {
    // Tested before the busy check, so repeating a request for the mesh this splitter is working
    // on is dropped quietly instead of raising the error meant for a different mesh.
    if (meshesBeingSplit.Contains(mesh.get())) return;  // dropped: no callback
    // weak_from_this gives an empty pointer when no shared_ptr owns the splitter, which allows the
    // clearer error below; shared_from_this would throw std::bad_weak_ptr.
    std::shared_ptr<EngineSplitterBase> self = weak_from_this().lock();
    if (!self) throw std::logic_error("An asynchronous split needs a splitter owned by a std::shared_ptr.");
    if (_busy.load()) throw std::logic_error("This splitter is still running an asynchronous split of another mesh.");
    const Engine::SyncContext context = Engine::MainThreadQueue::Current();
    if (context.IsEmpty()) throw std::logic_error("An asynchronous split must start on a thread with a main-thread queue.");
    // Add has the last word: if the mesh entered the set after the test above, this request is
    // dropped as well.
    if (!meshesBeingSplit.Add(mesh.get())) return;

    try {
        // Runs on the calling thread before any job exists, so the snapshot may capture the
        // caller's locals by reference.
        snapshot();
    } catch (...) {
        meshesBeingSplit.Remove(mesh.get());
        throw;
    }
    // Set after the snapshot has succeeded: if it throws, the splitter stays idle and the last
    // split's extras are still there.
    _busy = true;
    ClearExtras();
    _bakeHulls = extras.bakeHulls;
    // Meshes are taken in pairs. With one physics mesh missing, both physics and display meshes
    // are ignored, and DoExtras can then test slot 0 alone.
    if (extras.physicsMeshes[0] && extras.physicsMeshes[1]) {
        _physicsToFill = std::move(extras.physicsMeshes);
        if (extras.displayMeshes[0] && extras.displayMeshes[1]) _displayToFill = std::move(extras.displayMeshes);
    }

    // However the work ends (completed, failed, or dropped unrun because the queue it was posted
    // to went away first), it frees the splitter and takes the mesh out of the set once.
    struct Work {
        std::shared_ptr<EngineSplitterBase> splitter;
        Engine::MeshPtr target;
        MeshSplitCallback callback;
        std::optional<MeshSplitData> data;
        bool finished = false;
        void Finish() {
            // The destructor calls this again after a normal end. Without the flag, that second
            // call could take out an entry a newer split of the same mesh has made since, and
            // clear the busy flag under it.
            if (std::exchange(finished, true)) return;
            splitter->_busy = false;  // first: a request that finds the mesh gone must find the splitter free
            meshesBeingSplit.Remove(target.get());
        }
        ~Work() { Finish(); }
    };
    // Made in place (a temporary's end would finish it), in a kept block.
    auto work = std::allocate_shared<Work>(Engine::BlockAllocator<Work>{});
    work->splitter = std::move(self);
    work->target = mesh;
    work->callback = std::move(callback);

    // The job gets its own copy of the pointer, so `work` is still usable below when the pool
    // refuses the job.
    const bool submitted = SplitWorkerPool().Submit([work, context]() mutable {
        SplitOutcome outcome = work->splitter->ComputeSplit();
        if (outcome.status == SplitOutcome::Status::Failed) {
            LogWrapper::LogError(outcome.error);
            // Done on the worker, so the mesh and the splitter are free again without waiting for
            // the main thread to reach its queue.
            work->Finish();
            // Nothing to call back; the references still go back to be dropped on the main thread.
            context.Post([work = std::move(work)] {});
            return;
        }
        // Here, with the split: no second job for the main thread to hand off, and less for it
        // to do when the pieces are built.
        if (outcome.data) work->splitter->DoExtras(*outcome.data);
        work->data = std::move(outcome.data);
        // The posted step holds the only references from here on, so they are dropped on the main
        // thread; only when the queue is gone do they go here.
        context.Post([work = std::move(work)] {
            // Comes before the callback so that the callback may start another split on this
            // splitter. Doing so clears the extras, so hulls and filled meshes must be picked up
            // first.
            work->Finish();
            if (!work->callback) return;
            if (work->data) {
                work->callback(EngineMeshSplitData(std::move(*work->data)));
            } else {
                work->callback(std::nullopt);
            }
        });
    });
    if (!submitted) {
        // The callback is not run in this case; the log line is the one sign that the split did
        // not happen.
        work->Finish();
        LogWrapper::LogError("Split of mesh \"" + mesh->Name() + "\" not started: the worker pool is shut down.");
    }
}

// Both SplitMesh and StartAsync call this before computing, so hulls or filled meshes of an
// earlier split cannot be taken for the new one's.
void EngineSplitterBase::ClearExtras() {
    _bakeHulls = false;
    _bakedHulls = {};
    _physicsToFill = {};
    _displayToFill = {};
    _meshesFilled = false;
}

const std::array<Engine::MeshPtr, 2>& EngineSplitterBase::FilledPhysicsMeshes() const {
    // Static because a reference is returned: the empty pair must outlive the call.
    static const std::array<Engine::MeshPtr, 2> kNone;
    return _meshesFilled ? _physicsToFill : kNone;
}

// Not a plain getter: when the worker filled nothing, it drops the display meshes that were given.
// TakeUnfilledMeshes therefore has to run before this or TakeFreedMeshes, or the display meshes
// are no longer there to hand back.
std::array<Engine::MeshPtr, 2>& EngineSplitterBase::FilledDisplayMeshes() {
    if (!_meshesFilled) _displayToFill = {};  // given, but the worker had no sides to fill them with
    return _displayToFill;
}

void EngineSplitterBase::TakeUnfilledMeshes(std::vector<Engine::MeshPtr>& physics, std::vector<Engine::MeshPtr>& display) {
    // Once filled, the meshes belong to the pieces and must not be given to another split.
    if (_meshesFilled) return;
    for (auto [from, to] : {std::pair{&_physicsToFill, &physics}, std::pair{&_displayToFill, &display}})
        for (Engine::MeshPtr& mesh : *from)
            if (mesh) to->push_back(std::move(mesh));
}

// The result refers into this splitter's extras or into `data`, so it must not be kept past
// ClearExtras or the end of `data`.
const Engine::MeshPtr& EngineSplitterBase::PhysicsMesh(EngineMeshSplitData& data, bool positive) {
    const Engine::MeshPtr& filled = FilledPhysicsMeshes()[positive ? 0 : 1];
    if (filled) return filled;
    return positive ? data.posMeshData.Mesh() : data.negMeshData.Mesh();
}

void EngineSplitterBase::DoExtras(const MeshSplitData& data) {
    // The bake below reads the vertices as raw floats, starting at the first x and stepping by
    // sizeof(Vector3), so x, y and z must be packed without padding.
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    const MeshData* sides[] = {&data.posMeshData, &data.negMeshData};
    if (_physicsToFill[0]) {
        for (size_t i = 0; i < _physicsToFill.size(); ++i) {
            FillMesh(*sides[i], *_physicsToFill[i]);
            _physicsToFill[i]->MarkChanged();
            if (!_displayToFill[i]) continue;
            FillMesh(*sides[i], *_displayToFill[i], &_physicsToFill[i]->bounds);  // same positions, same bounds
            _displayToFill[i]->MarkChanged();
        }
        // Set after both sides are done, so a pair that was filled halfway does not count as
        // filled.
        _meshesFilled = true;
    }
    if (!_bakeHulls) return;
    for (size_t i = 0; i < _bakedHulls.size(); ++i) {
        const auto& points = sides[i]->vertices;
        // Caught per side: a failed bake leaves that side's hull null, and the other side is still
        // baked.
        try {
            // An empty side passes null, because points[0] on an empty vector is undefined.
            _bakedHulls[i] = Engine::BakeConvexHull(points.empty() ? nullptr : &points[0].x, points.size(), sizeof(Vector3));
        } catch (const std::exception& e) {
            LogWrapper::LogError(std::string("Convex bake of a split's piece failed: ") + e.what());
        }
    }
}

// Compacts the list in place, then adds the cap. With three original submeshes, materials A, B, C
// and counts {12, 0, 6, 9}: A stays, B is skipped, C moves to slot 1, the list shrinks to two, and
// since there are 3 + 1 counts and the last is 9, the result is A, C, cap.
void EngineSplitterBase::RemoveUnusedMaterials(Engine::RendererComponent& renderer, const std::vector<int32_t>& subMehses,
                                               const Engine::MaterialPtr& capMaterial) {
    sharedMaterials.assign(renderer.sharedMaterials.begin(), renderer.sharedMaterials.end());
    const size_t counts = subMehses.size();
    size_t kept = 0;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        if (i >= counts || subMehses[i] == 0) continue;
        sharedMaterials[kept++] = std::move(sharedMaterials[i]);
    }
    sharedMaterials.resize(kept);
    // The cap is recognised by the list being exactly one longer than the original submeshes;
    // otherwise the last count belongs to an ordinary submesh.
    const bool hasCapEntry = counts == _work.originalSubMeshes.size() + 1;
    if (hasCapEntry && subMehses.back() > 0) sharedMaterials.push_back(capMaterial);
    renderer.sharedMaterials.assign(sharedMaterials.begin(), sharedMaterials.end());
    // Drops the material references but keeps the capacity for the next call.
    sharedMaterials.clear();
}

void EngineSplitterBase::TryGeneratePhysics(Engine::GameObject& posObject, Engine::GameObject& negObject, const Engine::MeshPtr& posMesh,
                                            const Engine::MeshPtr& negMesh, float splitForce) {
    Engine::Rigidbody* rb = negObject.GetComponent<Engine::Rigidbody>();
    if (!rb) return;
    // Must be read before the calls below: rb is negObject's own body, and GeneratePhysics
    // overwrites its mass.
    const float originalMass = rb->Mass();
    // Volumes here are those of bounding boxes, not of the solid itself; a missing mesh counts as
    // volume 0.
    const Engine::Vector3 size = originalMesh ? originalMesh->bounds.Size() : Engine::Vector3(0);
    const float originalVolume = size.x * size.y * size.z;
    Engine::Rigidbody* posRb = GeneratePhysics(posObject, posMesh, *rb, originalMass, originalVolume);
    Engine::Rigidbody* negRb = GeneratePhysics(negObject, negMesh, *rb, originalMass, originalVolume);
    if (splitForce > 0.0f) {
        const Engine::Vector3 normal = ToEngine(_work.plane.normal);
        // Scaling the impulse by mass gives both pieces the same change of speed. With masses 2
        // and 8 and splitForce 3, the impulses are 6 and -24 along the normal, and each piece
        // gains a speed of 3, in opposite directions.
        if (posRb) posRb->AddForce(normal * (posRb->Mass() * splitForce), Engine::ForceMode::Impulse);
        if (negRb) negRb->AddForce(normal * (negRb->Mass() * -splitForce), Engine::ForceMode::Impulse);
    }
}

// For negObject, r and originalRb are the same body, so the mass is the one value that changes
// there. Copying both velocities lets the pieces carry on with the original's motion.
Engine::Rigidbody* EngineSplitterBase::GeneratePhysics(Engine::GameObject& newObject, const Engine::MeshPtr& newMesh,
                                                       Engine::Rigidbody& originalRb, float originalMass, float originalVolume) {
    Engine::Rigidbody* r = newObject.GetComponent<Engine::Rigidbody>();
    if (!r) return nullptr;
    r->SetKinematic(originalRb.IsKinematic());
    r->SetUseGravity(originalRb.UseGravity());
    const Engine::Vector3 size = newMesh ? newMesh->bounds.Size() : Engine::Vector3(0);
    r->SetMass(PieceMass(size.x * size.y * size.z, originalVolume, originalMass));
    r->SetVelocity(originalRb.Velocity());
    r->SetAngularVelocity(originalRb.AngularVelocity());
    return r;
}

void EngineSplitterBase::DestroyOriginalMesh() {
    // Does nothing without a scene manager. originalMesh keeps its reference, so OriginalMesh()
    // still returns the mesh afterwards, marked for destruction.
    if (originalMesh && Engine::SceneManager::HasInstance()) Engine::Destroy(*originalMesh);
}

// Takes the result by value because the coroutine outlives the call: its frame needs its own copy
// across the wait. A piece destroyed in that frame reads as null and is skipped.
Engine::Routine EngineSplitterBase::ResetCenterOfMassNextFrame(SplitResult gameobjects) {
    co_await Engine::NextFrame();
    for (Engine::GameObject* piece : {gameobjects.posObject.Get(), gameobjects.negObject.Get()}) {
        if (!piece) continue;
        if (auto* rb = piece->GetComponent<Engine::Rigidbody>()) rb->ResetCenterOfMass();
    }
}

}  // namespace Orvan::Splitting
