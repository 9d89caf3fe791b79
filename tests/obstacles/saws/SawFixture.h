#pragma once
// A code-built level for the saws and hats: the running fixture's runtime, world and shared
// objects, a worker pool of our own for the cuts, a runner with a real splittable head (sphere
// mesh, top of the head, hat anchor), saws, hats and a hat stand.
#include <gtest/gtest.h>

#include <functional>

#include "../../running/RunningFixture.h"
#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/HatPosition.h"
#include "core/HatView.h"
#include "game/GameServices.h"
#include "obstacles/doors/ChangeHeadSystem.h"
#include "obstacles/hats/HatFlySystem.h"
#include "obstacles/hats/SyncHatPositionSystem.h"
#include "obstacles/saws/HeadSawObstacle.h"
#include "obstacles/saws/SplitingSystem.h"
#include "obstacles/saws/SyncTransform.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/geometry/ProceduralMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "splitting/SplitWorkers.h"
#include "splitting/Splittable.h"
#include "support/WorkerDelay.h"

namespace SawTests {

using Engine::Vector3;
using Orvan::Splitting::PointPlane;

inline PointPlane Plane(Vector3 point, Vector3 normal) {
    return PointPlane(Orvan::Splitting::Vector3{point.x, point.y, point.z}, Orvan::Splitting::Vector3{normal.x, normal.y, normal.z});
}
inline Vector3 AsEngine(const Orvan::Splitting::Vector3& v) { return {v.x, v.y, v.z}; }

/// A runner whose head can be cut, as the runner templates build it.
struct HeadRunner : RunningTests::Runner {
    Engine::Transform* head = nullptr;      ///< CharacterView.Head
    Engine::GameObject* headMesh = nullptr; ///< the Splittable's object
    Engine::GameObject* topHead = nullptr;
    Engine::Transform* hatPosition = nullptr;
};

struct HatObject {
    Pellwick::HatView* view = nullptr;
    Engine::BoxCollider* trigger = nullptr;
    Engine::GameObject* particle = nullptr;
};

class SawScene : public RunningTests::RunningScene {
protected:
    static constexpr float kHeadRadius = 0.36f;
    static constexpr float kHeadMeshHeight = 0.36f;  ///< HeadMesh above Head
    static constexpr float kHeadHeight = 1.5f;       ///< Head above the runner's origin

    SawScene() {
        Pellwick::RegisterAllComponents(Engine::ComponentRegistry::Default());
        Orvan::Splitting::SetSplitWorkerPool(&pool);
        Pellwick::Testing::ApplyWorkerDelay(pool);
        // Workers run only between frames: a fast worker cannot finish before the frame's drain.
        pool.SetPaused(true);
    }
    ~SawScene() override {
        ReleaseWorkers();
        pool.SetPaused(false);
        // Finish the cuts and bakes still under way: a completion dropped with the runtime's queue
        // would leave its mesh in the splitter's set of meshes being split for good.
        for (int i = 0; i < 3; ++i) {
            pool.WaitIdle();
            runtime.MainQueue().Drain();
        }
        Orvan::Splitting::SetSplitWorkerPool(nullptr);
    }

    /// The systems of the pipeline this Part takes part in, in pipeline order.
    void BuildCutPipeline() {
        Build<Pellwick::SplitingSystem, Pellwick::SyncHatPositionSystem, Pellwick::HatFlySystem, Pellwick::ChangeHeadSystem>();
    }

    /// A runner at `position` facing +Z with a head of IQ `iq` (scaled as the game scales it).
    HeadRunner CutRunner(Vector3 position, float iq = 10, bool player = true) {
        HeadRunner r;
        static_cast<RunningTests::Runner&>(r) = Character(position, player);
        Engine::Transform& root = *r.view->Root;
        Engine::GameObject& head = scene.CreateGameObject("Head", &root);
        head.GetTransform().SetLocalPosition({0, kHeadHeight, 0});
        r.head = &head.GetTransform();
        r.view->Head = r.head;
        r.view->ScalerCoefficient = {0.03f, 0.03f, 0.03f};

        Engine::GameObject& mesh = scene.CreateGameObject("HeadMesh", r.head);
        mesh.GetTransform().SetLocalPosition({0, kHeadMeshHeight, 0});
        auto& filter = mesh.AddComponent<Engine::MeshFilter>();
        filter.sharedMesh = Engine::CreateSphereMesh(kHeadRadius, 24, 16);
        filter.sharedMesh->SetName("HeadSphere");
        mesh.AddComponent<Engine::MeshRenderer>().sharedMaterials = {skin};
        auto& splittable = mesh.AddComponent<Orvan::Splitting::Splittable>();
        splittable.targetMeshFilter = &filter;
        splittable.CapMaterial = brain;
        r.headMesh = &mesh;
        r.view->Splittable = &splittable;

        Engine::GameObject& top = scene.CreateGameObject("TopHead", r.head);
        top.GetTransform().SetLocalPosition({0, 0.66f, 0});
        top.AddComponent<Pellwick::SyncTransform>().CopyFrom = r.head;
        r.topHead = &top;
        r.view->TopHead = &top;

        Engine::GameObject& hatPos = scene.CreateGameObject("HatPosition", r.head);
        hatPos.GetTransform().SetLocalPosition({0, 0.74f, 0});
        r.hatPosition = &hatPos.GetTransform();
        r.view->HatPosition = r.hatPosition;

        world->Get<Pellwick::Taken>(r.entity).value = iq;
        r.view->SetHeadNotAnimated(iq);
        return r;
    }

    /// A saw at `position` whose cut plane sits `planeHeight` above it, turned by `planeEuler`.
    Pellwick::HeadSawObstacle& Saw(Vector3 position, float planeHeight, Vector3 planeEuler = {0, 0, 0}) {
        Engine::GameObject& saw = scene.CreateGameObject("Saw");
        saw.GetTransform().SetPosition(position);
        auto& box = saw.AddComponent<Engine::BoxCollider>();
        box.SetSize({4, 4, 0.4f});
        box.SetCenter({0, 2, 0});
        box.SetTrigger(true);
        Engine::GameObject& plane = scene.CreateGameObject("Plane", &saw.GetTransform());
        plane.GetTransform().SetLocalPosition({0, planeHeight, 0});
        plane.GetTransform().SetLocalEulerAngles(planeEuler);
        auto& obstacle = saw.AddComponent<Pellwick::HeadSawObstacle>();
        obstacle.PlaneDescription = &plane.GetTransform();
        return obstacle;
    }

    /// A hat waiting at `position`: a trigger box and a waiting burst.
    HatObject WaitingHat(Vector3 position) {
        Engine::GameObject& object = scene.CreateGameObject("Hat");
        object.GetTransform().SetPosition(position);
        HatObject h;
        h.trigger = &object.AddComponent<Engine::BoxCollider>();
        h.trigger->SetSize({0.6f, 0.6f, 0.6f});
        h.trigger->SetCenter({0, 0.3f, 0});
        h.trigger->SetTrigger(true);
        h.particle = &scene.CreateGameObject("Sparkle", &object.GetTransform());
        h.particle->AddComponent<Engine::ParticleBurst>();
        h.view = &object.AddComponent<Pellwick::HatView>();
        h.view->Collider = h.trigger;
        h.view->WaitParticle = h.particle;
        return h;
    }

    /// A hat stand at `position`, listed in SceneData.HatPositions.
    Pellwick::HatPosition& Stand(Vector3 position) {
        Engine::GameObject& object = scene.CreateGameObject("HatStand");
        object.GetTransform().SetPosition(position);
        auto& stand = object.AddComponent<Pellwick::HatPosition>();
        sceneData->HatPositions.push_back(&stand);
        return stand;
    }

    /// Runs `count` frames. The workers run only after each frame (unless HoldWorkers holds them),
    /// so a cut started in one frame hands its pieces over in the next, however fast or slow the worker.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            RunningScene::Frame();
            if (_held) continue;
            pool.SetPaused(false);
            pool.WaitIdle();
            pool.SetPaused(true);
        }
    }
    /// Runs frames until `done` holds, at most `frames` frames.
    bool FrameUntil(const std::function<bool()>& done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }

    /// Keeps the workers from starting anything until ReleaseWorkers(): a cut started meanwhile stays in progress.
    void HoldWorkers() { _held = true; }
    void ReleaseWorkers() { _held = false; }

    /// Live flight entities (Hat with FlyTarget).
    int Flights() {
        Engine::Ecs::Filter<Engine::Ecs::Inc<Pellwick::Hat, Pellwick::FlyTarget>> flights(*world);
        return static_cast<int>(flights.Count());
    }

    // Declared after the runtime (destroyed before it): the destructor waits for its jobs first.
    static constexpr int kWorkers = 2;
    Engine::WorkerPool pool{kWorkers};
    Engine::Log::Capture log;
    Engine::MaterialPtr skin = std::make_shared<Engine::Material>("Skin");
    Engine::MaterialPtr brain = std::make_shared<Engine::Material>("Brain");

private:
    bool _held = false;
};

}  // namespace SawTests
