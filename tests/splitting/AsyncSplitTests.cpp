// Asynchronous splits: snapshot on the main thread, geometry on the worker pool, completion posted
// back to the main thread; meshesBeingSplit over every outcome; many splits at once.
#include <atomic>
#include <limits>
#include <thread>

#include "SplitFixture.h"
#include "platform/physics/ConvexBake.h"
#include "platform/physics/MeshCollider.h"
#include "platform/reactive/MainThreadQueue.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "splitting/SplittableSkinned.h"

namespace SplittingTests {
namespace {

namespace S = Orvan::Splitting;

// The normal points to +Y, so the positive side is the upper half of whatever stands at the origin
// and the negative side the lower half.
const PointPlane kThroughCentre = Plane({0, 0, 0}, {0, 1, 0});

struct AsyncSplit : SplitScene {
    // Taken while the fixture is built, on the thread that runs the test and drains the queue;
    // callbacks compare their own thread with it.
    const std::thread::id mainThread = std::this_thread::get_id();
    std::shared_ptr<S::MeshSplitter> splitter = std::make_shared<S::MeshSplitter>();
    MeshFilter& filter = *Sphere("Head", {0, 0, 0}).targetMeshFilter;

    int calls = 0;
    std::optional<EngineMeshSplitData> received;
    bool onMainThread = false;
    // The counter tells a callback that brought nothing from one that never came, since `received`
    // is empty in both cases. The closure holds `this`, so it must not run after the fixture is
    // gone.
    S::MeshSplitCallback Record() {
        return [this](std::optional<EngineMeshSplitData> data) {
            ++calls;
            onMainThread = std::this_thread::get_id() == mainThread;
            received = std::move(data);
        };
    }
    // Looks up the mesh the filter holds now. Once a test gives the filter another mesh, this no
    // longer asks about the old one.
    bool InSet() const { return MeshSplitterBase::meshesBeingSplit.Contains(filter.sharedMesh.get()); }
};

TEST_F(AsyncSplit, CallbackComesOnTheMainThreadOnlyWhenItsQueueIsDrained) {
    splitter->SplitMeshAsync(filter, kThroughCentre, Record());
    EXPECT_TRUE(InSet());
    pool.WaitIdle();
    // The worker is done, but nothing reaches the caller before the main thread drains its queue.
    EXPECT_EQ(calls, 0);
    // The finished job has left exactly one completion in the queue. The mesh stays in the set
    // until that completion is run or dropped, not merely until the worker is done.
    EXPECT_EQ(runtime.MainQueue().Pending(), 1u);
    EXPECT_TRUE(InSet());
    runtime.MainQueue().Drain();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMainThread);
    ASSERT_TRUE(received);
    EXPECT_GT(received->posMeshData.arrays.TriangleCount(), 0u);
    EXPECT_GT(received->negMeshData.arrays.TriangleCount(), 0u);
    EXPECT_FALSE(InSet());
    // The set is shared by all splitters, so its size also shows entries under any other mesh,
    // which InSet would miss.
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
    EXPECT_FALSE(splitter->IsSplitting());
}

TEST_F(AsyncSplit, ACompletionDroppedWithItsQueueStillFreesTheMeshAndTheSplitter) {
    {
        MainThreadQueue doomed;
        // Made current before the request, so that the completion is posted to this queue and not
        // to the runtime's.
        doomed.MakeCurrent();
        splitter->SplitMeshAsync(filter, kThroughCentre, Record());
        pool.WaitIdle();  // the completion waits in `doomed`
        EXPECT_TRUE(InSet());
    }  // torn down with the completion unrun, as when the engine shuts down
    // The runtime's queue has to be current again before the next request, as the one made current
    // above no longer exists.
    runtime.MainQueue().MakeCurrent();
    EXPECT_EQ(calls, 0);
    // The callback never ran, yet the mesh is free: the release hangs on the life of the pending
    // completion and not on its being executed.
    EXPECT_FALSE(InSet());
    EXPECT_FALSE(splitter->IsSplitting());
    // Neither the mesh nor the splitter is refused later.
    splitter->SplitMeshAsync(filter, kThroughCentre, Record());
    ASSERT_TRUE(TickUntil([&] { return calls > 0; }));
    EXPECT_TRUE(received);
}

TEST_F(AsyncSplit, AMissedPlaneCallsBackWithNothing) {
    // The plane lies at y = 4, well above the sphere at the origin, so one side would be empty.
    // That is an ordinary outcome: the callback still comes, once, without data.
    splitter->SplitMeshAsync(filter, Plane({0, 4, 0}, {0, 1, 0}), Record());
    ASSERT_TRUE(TickUntil([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(received);
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
}

TEST_F(AsyncSplit, ABadIndexIsRefusedAtOnceWithoutCallbackAndFreesTheMesh) {
    filter.sharedMesh->submeshes[0].back() = 999999;  // names a vertex the mesh does not have
    // The snapshot checks the indices while it copies them, on the calling thread.
    try {
        splitter->SplitMeshAsync(filter, kThroughCentre, Record());
        // Reached only if the call above did not throw.
        ADD_FAILURE() << "a bad index was accepted";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("outside the"), std::string::npos) << error.what();
    }
    pool.WaitIdle();
    EXPECT_FALSE(InSet());
    // The extra frames give a stray completion the chance to show itself before the count is
    // checked.
    for (int i = 0; i < 5; ++i) runtime.Tick();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
    EXPECT_FALSE(splitter->IsSplitting());
    // The splitter is free again: a good mesh splits.
    filter.sharedMesh = CreateSphereMesh();
    splitter->SplitMeshAsync(filter, kThroughCentre, Record());
    ASSERT_TRUE(TickUntil([&] { return calls > 0; }));
    EXPECT_TRUE(received);
}

TEST_F(AsyncSplit, TheSameMeshTwiceInOneFrameRunsOnceAndTheSecondNeverCallsBack) {
    // A second splitter is needed here: the first is busy itself, so only another one shows that
    // the refusal comes from the shared set of meshes.
    auto other = std::make_shared<S::MeshSplitter>();
    int secondCalls = 0;
    splitter->SplitMeshAsync(filter, kThroughCentre, Record());
    other->SplitMeshAsync(filter, kThroughCentre, [&](std::optional<EngineMeshSplitData>) { ++secondCalls; });
    // A synchronous split of a mesh being split gives nothing too.
    S::MeshSplitter sync;
    EXPECT_FALSE(sync.SplitMesh(filter, kThroughCentre));
    // The refused splitter must not stay marked as busy, or it could take no later request.
    EXPECT_FALSE(other->IsSplitting());
    ASSERT_TRUE(TickUntil([&] { return calls > 0; }));
    for (int i = 0; i < 5; ++i) runtime.Tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
}

TEST_F(AsyncSplit, AnInvalidPlaneIsRaisedAtOnceAndLeavesNothingBehind) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN in the plane's point is reported to the caller by an exception before any work is
    // queued, so neither the mesh nor the splitter needs a completion to be freed.
    EXPECT_THROW(splitter->SplitMeshAsync(filter, Plane({0, nan, 0}, {0, 1, 0}), Record()), S::SplitRequestError);
    EXPECT_FALSE(InSet());
    EXPECT_FALSE(splitter->IsSplitting());
    splitter->SplitMeshAsync(filter, kThroughCentre, Record());
    ASSERT_TRUE(TickUntil([&] { return calls > 0; }));
    EXPECT_TRUE(received);
}

TEST_F(AsyncSplit, WithoutAMainThreadQueueTheRequestIsRefusedBeforeAnythingStarts) {
    std::exception_ptr error;
    // The main thread has a current queue, a fresh thread has none. The exception is carried out
    // by pointer because one that escapes a std::thread ends the process, and the join makes it
    // readable here.
    std::thread([&] {
        try {
            splitter->SplitMeshAsync(filter, kThroughCentre, Record());
        } catch (...) {
            error = std::current_exception();
        }
    }).join();
    EXPECT_TRUE(error);
    EXPECT_FALSE(InSet());
    EXPECT_FALSE(splitter->IsSplitting());
}

TEST_F(AsyncSplit, ManySplittersSplitAtOnce) {
    // Four threads let the jobs really overlap. This pool is local, so the fixture's pool has to
    // be set again before the function ends.
    WorkerPool wide(4);
    S::SetSplitWorkerPool(&wide);
    constexpr int kObjects = 12;
    std::vector<Splittable*> splittables;
    // Clear of the fixture's head at the origin, which would push an overlapping ball away.
    const auto BallX = [](int i) { return 3.0f * static_cast<float>(i + 1); };
    for (int i = 0; i < kObjects; ++i) splittables.push_back(&Sphere("Ball", {BallX(i), 0, 0}));
    // Sized in advance so that each callback writes to its own slot and no vector grows under the
    // references the callbacks hold.
    std::vector<SplitResult> results(kObjects);
    std::vector<Vector3> placedAt(kObjects), sourceAt(kObjects);
    std::atomic<int> done{0};
    for (int i = 0; i < kObjects; ++i) {
        const float x = BallX(i);
        // Every other ball is missed by its plane.
        const PointPlane plane = i % 2 ? Plane({x, 2, 0}, {0, 1, 0}) : Plane({x, 0.1f, 0}, {0, 1, 0});
        // The index is captured by value because the loop goes on long before the callback runs;
        // the vectors and the counter outlive the wait and are taken by reference.
        splittables[static_cast<size_t>(i)]->SplitAsync(plane, [&, i](const SplitResult& r) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            results[static_cast<size_t>(i)] = r;
            // Both positions are read in the same callback, so a ball that moved during its split
            // can still be compared exactly with its piece.
            if (r.posObject) placedAt[static_cast<size_t>(i)] = r.posObject->GetTransform().Position();
            // The balls are physical and may settle while their split runs on a worker.
            sourceAt[static_cast<size_t>(i)] = splittables[static_cast<size_t>(i)]->GetTransform().Position();
            ++done;
        });
    }
    // Holds however fast the workers are: entries leave the set on the main thread, which has
    // drained nothing yet.
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), static_cast<size_t>(kObjects));
    ASSERT_TRUE(TickUntil([&] { return done == kObjects; }, 600, &wide));
    wide.WaitIdle();
    runtime.Tick();
    // Done after the wide pool is idle and before it is destroyed, so later splits do not reach a
    // dead pool.
    S::SetSplitWorkerPool(&pool);
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
    for (int i = 0; i < kObjects; ++i) {
        const SplitResult& r = results[static_cast<size_t>(i)];
        if (i % 2) {
            EXPECT_TRUE(r.IsEmpty()) << i;
            continue;
        }
        ASSERT_FALSE(r.IsEmpty()) << i;
        // Each ball's pieces stand where that ball stands.
        EXPECT_EQ(placedAt[static_cast<size_t>(i)], sourceAt[static_cast<size_t>(i)]) << i;
        // The half unit leaves room for settling. Neighbouring balls stand 3 apart, so a piece
        // placed at the wrong ball would still fail.
        EXPECT_NEAR(placedAt[static_cast<size_t>(i)].x, BallX(i), 0.5f) << i;
        // The plane stood 0.1 above the ball's centre, so the upper piece's mesh begins at 0.1 in
        // its own space.
        EXPECT_NEAR(r.posObject->GetComponent<MeshFilter>()->sharedMesh->bounds.Min().y, 0.1f, 1e-4f) << i;
    }
    // The fixture's head, the balls, and two pieces for each ball that was cut.
    EXPECT_EQ(LiveObjects(), static_cast<size_t>(1 + kObjects + kObjects / 2 * 2));
}

using SplittableAsync = AsyncSplit;

TEST_F(SplittableAsync, PiecesAreBuiltBeforeTheCallbackAndTheirCollidersComeInALaterFrame) {
    Splittable& s = *filter.GetGameObject().GetComponent<Splittable>();
    s.SplitForce = 3.0f;
    SplitResult result;
    int resultCalls = 0;
    // Starts as true so that the check below fails unless the callback has really looked.
    bool collidersAtCallback = true;
    s.SplitAsync(kThroughCentre, [&](const SplitResult& r) {
        ++resultCalls;
        result = r;
        collidersAtCallback = r.posMeshObject->GetComponent<MeshCollider>() != nullptr;
        // The mesh is released before the callback is called, so a caller may ask for another
        // split from inside it.
        EXPECT_FALSE(MeshSplitterBase::meshesBeingSplit.Contains(filter.sharedMesh.get()));
    });
    ASSERT_TRUE(TickUntil([&] { return resultCalls > 0; }));
    ASSERT_FALSE(result.IsEmpty());
    EXPECT_FALSE(collidersAtCallback);
    Rigidbody* pos = result.posObject->GetComponent<Rigidbody>();
    Rigidbody* neg = result.negObject->GetComponent<Rigidbody>();
    // A force of 3 shows as a speed of 3 for each piece along the plane's normal: up for the
    // positive side, down for the negative one.
    EXPECT_NEAR(pos->Velocity().y, 3.0f, 1e-3f);
    EXPECT_NEAR(neg->Velocity().y, -3.0f, 1e-3f);
    // Checks the sum alone, so it holds however the mass is divided between the pieces.
    EXPECT_NEAR(pos->Mass() + neg->Mass(), 4.0f, 1e-3f);
    ASSERT_TRUE(TickUntil([&] {
        return result.posMeshObject->GetComponent<MeshCollider>() && result.negMeshObject->GetComponent<MeshCollider>();
    }));
    for (GameObject* piece : {result.posMeshObject.Get(), result.negMeshObject.Get()}) {
        auto* collider = piece->GetComponent<MeshCollider>();
        EXPECT_EQ(collider->SharedMesh()->Name(), "");  // the physics mesh, not the display mesh
        EXPECT_EQ(piece->GetComponent<SphereCollider>(), nullptr);
    }
    for (int i = 0; i < 3; ++i) runtime.Tick();  // at least one fixed step places the new colliders
    EXPECT_NE(result.posMeshObject->GetComponent<MeshCollider>()->BakedHull(), nullptr);
    EXPECT_EQ(resultCalls, 1);
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
}

TEST_F(SplittableAsync, TheCollidersHullsAreBakedInTheSplitsOwnJobAndArriveInTheNextDrain) {
    Splittable& s = *filter.GetGameObject().GetComponent<Splittable>();
    SplitResult result;
    s.SplitAsync(kThroughCentre, [&](const SplitResult& r) { result = r; });
    // The order matters: the worker finishes first, then a single drain runs the completion.
    // Ticking instead could let the colliders arrive before the check that they are absent.
    pool.WaitIdle();
    runtime.MainQueue().Drain();  // the completion: the pieces
    ASSERT_FALSE(result.IsEmpty());
    // No more work for the pool: held, it would keep a bake job from running.
    pool.SetPaused(true);
    EXPECT_EQ(result.posMeshObject->GetComponent<MeshCollider>(), nullptr);
    // The colliders were posted by the first drain, which left them for this one. With the pool
    // held, hulls present now must come from the job that made the split.
    runtime.MainQueue().Drain();
    // Released before the assertions, because a failing ASSERT returns at once and would leave the
    // pool paused.
    pool.SetPaused(false);
    for (GameObject* piece : {result.posMeshObject.Get(), result.negMeshObject.Get()}) {
        auto* collider = piece->GetComponent<MeshCollider>();
        ASSERT_NE(collider, nullptr) << piece->Name();
        ASSERT_NE(collider->BakedHull(), nullptr);
        // The hull of the piece's own physics mesh.
        const ConvexHullPtr expected = BakeConvexHull(collider->SharedMesh()->vertices);
        EXPECT_EQ(collider->BakedHull()->points.size(), expected->points.size());
        EXPECT_NEAR(collider->BakedHull()->volume, expected->volume, 1e-6f);
        // Two empty hulls would agree in the comparisons above; a positive volume rules that out.
        EXPECT_GT(collider->BakedHull()->volume, 0.0f);
    }
}

TEST_F(SplittableAsync, WithoutCallbackThePiecesAreStillBuilt) {
    Splittable& s = *filter.GetGameObject().GetComponent<Splittable>();
    s.SplitAsync(kThroughCentre, nullptr);
    // Without a callback the number of objects is the only sign of completion: the source and its
    // two pieces.
    ASSERT_TRUE(TickUntil([&] { return LiveObjects() == 3; }));
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
}

TEST_F(SplittableAsync, ASecondRequestBeforeTheFirstCalledBackIsDropped) {
    Splittable& s = *filter.GetGameObject().GetComponent<Splittable>();
    int callbacks = 0;
    s.SplitAsync(kThroughCentre, [&](const SplitResult&) { ++callbacks; });
    pool.WaitIdle();  // the worker has finished; the completion still waits in the queue
    // Same object, same mesh, and the first completion is not drained, so this request is dropped
    // without an error and without a callback of its own.
    s.SplitAsync(kThroughCentre, [&](const SplitResult&) { ++callbacks; });
    ASSERT_TRUE(TickUntil([&] { return callbacks > 0; }));
    for (int i = 0; i < 5; ++i) runtime.Tick();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(LiveObjects(), 3u);
}

TEST_F(SplittableAsync, ASourceDestroyedBeforeCompletionGetsNoPiecesAndNoCallback) {
    Splittable& s = *filter.GetGameObject().GetComponent<Splittable>();
    int callbacks = 0;
    // Hold every worker, so that the split cannot finish within the frame that destroys its source.
    std::atomic<bool> held{true};
    // One spinning job for each thread leaves none for the split. The jobs refer to the local
    // flag, so it must be cleared and the pool idle before the function returns.
    for (std::size_t i = 0; i < pool.ThreadCount(); ++i) {
        pool.Submit([&] {
            while (held.load()) std::this_thread::yield();
        });
    }
    s.SplitAsync(kThroughCentre, [&](const SplitResult&) { ++callbacks; });
    Destroy(s.GetGameObject());
    // Ends the frame while the workers are still held, so the source is gone before its split can
    // begin.
    runtime.Tick();  // destroyed at the end of this frame
    held.store(false);
    pool.WaitIdle();
    for (int i = 0; i < 5; ++i) runtime.Tick();
    EXPECT_EQ(callbacks, 0);
    // The head was the scene's only object, so zero also proves that no piece was made for it.
    EXPECT_EQ(LiveObjects(), 0u);
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
}

TEST_F(SplittableAsync, SkinnedSplitAsyncRagdollsTheSideWithoutTheRootBone) {
    GameObject& root = scene.CreateGameObject("Character");
    GameObject& pelvis = scene.CreateGameObject("Pelvis", &root.GetTransform());
    GameObject& crown = scene.CreateGameObject("Crown", &pelvis.GetTransform());
    crown.GetTransform().SetLocalPosition({0, 1, 0});
    MeshPtr mesh = CreateBoxMesh(Vector3(1));
    // Lifts the unit box to y 0..1, so the pelvis at y 0 carries its bottom corners and the crown
    // at y 1 its top ones.
    for (Vector3& v : mesh->vertices) v.y += 0.5f;
    for (const Vector3& v : mesh->vertices) {
        BoneWeight w;
        w.boneIndex0 = v.y > 0.5f ? 1 : 0;
        w.weight0 = 1;
        mesh->boneWeights.push_back(w);
    }
    // Taken in the pose the mesh was built for, with the root at the origin. Each bone then leaves
    // the mesh where it is until that bone moves.
    mesh->bindposes = {pelvis.GetTransform().WorldToLocalMatrix(), crown.GetTransform().WorldToLocalMatrix()};
    mesh->RecalculateBounds();
    auto& renderer = root.AddComponent<SkinnedMeshRenderer>();
    renderer.sharedMesh = mesh;
    renderer.bones = {&pelvis.GetTransform(), &crown.GetTransform()};
    renderer.rootBone = &pelvis.GetTransform();
    // Every body starts kinematic, so a body that is not kinematic afterwards must have been
    // released by the split.
    root.AddComponent<Rigidbody>().SetKinematic(true);
    for (GameObject* bone : {&pelvis, &crown}) bone->AddComponent<Rigidbody>().SetKinematic(true);
    auto& splittable = root.AddComponent<S::SplittableSkinned>();
    splittable.targetSkinnedMeshRenderer = &renderer;

    SplitResult result;
    int callbacks = 0;
    splittable.SplitAsync(Plane({0, 0.5f, 0}, {0, 1, 0}), [&](const SplitResult& r) {
        ++callbacks;
        result = r;
    });
    // The bones moved after the split started: the worker keeps using the pose it was given.
    crown.GetTransform().SetLocalPosition({0, 5, 0});
    ASSERT_TRUE(TickUntil([&] { return callbacks > 0; }));
    ASSERT_FALSE(result.IsEmpty());
    // The root bone, the pelvis, lies below the plane, so the lower side keeps the original object
    // and the upper side gets a new one with its own bones.
    EXPECT_EQ(result.negObject.Get(), &root);
    GameObject& upper = *result.posObject;
    EXPECT_FALSE(upper.GetTransform().Find("Pelvis/Crown")->GetGameObject().GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_TRUE(crown.GetComponent<Rigidbody>()->IsKinematic());
    // With the moved crown the box would reach from y 0 to 5, and the plane at 0.5 would cut a
    // tenth of the way up, at 0.1 in the mesh. Finding 0.5 shows that the starting pose was used.
    EXPECT_NEAR(renderer.sharedMesh->bounds.Max().y, 0.5f, 1e-4f);
    EXPECT_EQ(MeshSplitterBase::meshesBeingSplit.Size(), 0u);
}

}  // namespace
}  // namespace SplittingTests
