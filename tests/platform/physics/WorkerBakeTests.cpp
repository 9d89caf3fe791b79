// Baking on a worker thread and attaching on the main thread, as asynchronous splits do.
#include <atomic>
#include <thread>

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"
#include "platform/reactive/MainThreadQueue.h"
#include "platform/reactive/WorkerPool.h"

namespace PhysicsTests {
namespace {

// Fills a mesh with points on a sphere and adds no triangles. There are rings + 1 rows from pole
// to pole with 2 * rings points each, so 12 rings give 13 * 24 = 312 vertices. The rows at both
// poles collapse to nearly one point. rings must not be zero, since it divides.
MeshPtr Sphereish(int rings, float radius) {
    auto mesh = std::make_shared<Mesh>("blob");
    for (int i = 0; i <= rings; ++i) {
        const float v = 3.14159265f * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j < 2 * rings; ++j) {
            const float u = 3.14159265f * static_cast<float>(j) / static_cast<float>(rings);
            mesh->vertices.emplace_back(radius * std::sin(v) * std::cos(u), radius * std::cos(v), radius * std::sin(v) * std::sin(u));
        }
    }
    return mesh;
}

using WorkerBake = PhysicsScene;

TEST_F(WorkerBake, BakesOnAWorkerAndAttachesOnTheMainThread) {
    MainThreadQueue queue;
    queue.MakeCurrent();
    WorkerPool pool(2);
    const std::thread::id mainThread = std::this_thread::get_id();

    constexpr int kPieces = 6;
    std::vector<MeshPtr> meshes;
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < kPieces; ++i) {
        meshes.push_back(Sphereish(12 + i, 1.0f));
        GameObject& go = Object("piece", {4.0f * static_cast<float>(i), 0, 10});
        objects.emplace_back(go);
    }

    // Atomic because the workers raise it; attached below can be a plain int because the posted
    // callbacks and the wait loop use it on this thread.
    std::atomic<int> bakedOffMain{0};
    std::vector<ConvexHullPtr> bakedHulls(kPieces);
    int attached = 0;
    const SyncContext context = MainThreadQueue::Current();
    for (int i = 0; i < kPieces; ++i) {
        const Mesh* mesh = meshes[static_cast<std::size_t>(i)].get();
        // The loop variables are copied, as they change or end before the job runs. The rest is
        // captured by reference, so this function must not return before the jobs and callbacks
        // are done.
        pool.Submit([&, i, mesh, context] {
            ConvexHullPtr hull = BakeConvexMesh(*mesh);
            if (std::this_thread::get_id() != mainThread) ++bakedOffMain;
            context.Post([&, i, hull] {
                // Main thread: the collider is added and takes the worker's hull.
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                bakedHulls[static_cast<std::size_t>(i)] = hull;
                if (GameObject* go = objects[static_cast<std::size_t>(i)].Get()) {
                    auto& collider = go->AddComponent<MeshCollider>();
                    collider.SetSharedMesh(meshes[static_cast<std::size_t>(i)]);
                    ++attached;
                }
            });
        });
    }
    // The jobs finish first, but their callbacks still wait in the queue until this thread drains
    // it.
    pool.WaitIdle();
    while (attached < kPieces) {
        queue.Drain();
        std::this_thread::yield();
    }
    Step();

    EXPECT_EQ(bakedOffMain.load(), kPieces);
    for (int i = 0; i < kPieces; ++i) {
        GameObject* go = objects[static_cast<std::size_t>(i)].Get();
        auto* collider = go->GetComponent<MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->BakedHull(), bakedHulls[static_cast<std::size_t>(i)]) << i;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({4.0f * static_cast<float>(i), 0, 0}, {0, 0, 1}, hit)) << i;
        // The sphere's near side is at 10 - 1 = 9, but the hull is faceted. With 13 rings the ray
        // meets a flat face at 10 - cos(pi/26)^2, about 9.0145, hence the tolerance of 0.02.
        EXPECT_NEAR(hit.distance, 9.0f, 0.02f) << i;
        EXPECT_EQ(hit.collider.Get(), collider);
    }
    EXPECT_EQ(Detail::PendingBakeCount(), 0u);
}

}  // namespace
}  // namespace PhysicsTests
