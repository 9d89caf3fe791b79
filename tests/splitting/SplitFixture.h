#pragma once
// A headless engine with physics for the splitter's tests: a scene, a worker pool of our own for
// the asynchronous paths, splittable objects made from generated meshes, and a log capture.
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/AnimComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "splitting/SplitWorkers.h"
#include "splitting/Splittable.h"
#include "splitting/SplittingComponents.h"
#include "support/WorkerDelay.h"

namespace SplittingTests {

using namespace Engine;
using Orvan::Splitting::EngineMeshSplitData;
using Orvan::Splitting::MeshSplitterBase;
using Orvan::Splitting::PointPlane;
using Orvan::Splitting::SplitResult;
using Orvan::Splitting::Splittable;

/// A world-space plane for the splitter.
inline PointPlane Plane(Vector3 point, Vector3 normal) {
    return PointPlane(Orvan::Splitting::Vector3{point.x, point.y, point.z}, Orvan::Splitting::Vector3{normal.x, normal.y, normal.z});
}

struct SplitScene : ::testing::Test {
    // Declared first so that it is destroyed last: its jobs may still post to the runtime's queue.
    WorkerPool pool{2};
    Log::Capture log;
    Runtime runtime;
    PhysicsFrameHook physics;
    Scene& scene = runtime.Scenes().CreateScene("split");
    MaterialPtr bodyMaterial = std::make_shared<Material>("Body");
    MaterialPtr capMaterial = std::make_shared<Material>("Cap");

    SplitScene() {
        ComponentRegistry& registry = ComponentRegistry::Default();
        RegisterRenderComponents(registry);
        RegisterPhysicsComponents(registry);
        RegisterAnimComponents(registry);
        Orvan::Splitting::RegisterSplittingComponents(registry);
        runtime.SetPhysicsHook(&physics);
        Orvan::Splitting::SetSplitWorkerPool(&pool);
        Pellwick::Testing::ApplyWorkerDelay(pool);
    }
    ~SplitScene() override {
        pool.WaitIdle();
        Orvan::Splitting::SetSplitWorkerPool(nullptr);
    }

    /// A sphere of radius 0.5 (24 x 16) at `position` with a renderer, a sphere collider, a rigid
    /// body of `mass` and a Splittable whose cap material is capMaterial.
    Splittable& Sphere(const char* name, Vector3 position, float mass = 4.0f) {
        GameObject& go = scene.CreateGameObject(name);
        go.GetTransform().SetPosition(position);
        auto& filter = go.AddComponent<MeshFilter>();
        filter.sharedMesh = CreateSphereMesh(0.5f, 24, 16);
        filter.sharedMesh->SetName(std::string(name) + "Mesh");
        go.AddComponent<MeshRenderer>().sharedMaterials = {bodyMaterial};
        go.AddComponent<SphereCollider>().SetRadius(0.5f);
        auto& body = go.AddComponent<Rigidbody>();
        body.SetMass(mass);
        body.SetUseGravity(false);
        auto& splittable = go.AddComponent<Splittable>();
        splittable.targetMeshFilter = &filter;
        splittable.CapMaterial = capMaterial;
        return splittable;
    }

    /// Ticks until `done` holds, at most `frames` frames. After a frame that leaves it unmet the
    /// workers (`workers`, else the fixture's pool) are waited for, so what they post is handed over in the next frame.
    bool TickUntil(const std::function<bool()>& done, int frames = 600, Engine::WorkerPool* workers = nullptr) {
        for (int i = 0; i < frames && !done(); ++i) {
            runtime.Tick();
            if (!done()) (workers ? *workers : pool).WaitIdle();
        }
        return done();
    }

    /// Number of game objects in the scene that are not being destroyed.
    size_t LiveObjects() const {
        size_t n = 0;
        for (const auto& o : scene.Objects()) n += o->IsDestroyRequested() ? 0 : 1;
        return n;
    }
};

}  // namespace SplittingTests
