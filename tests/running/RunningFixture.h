#pragma once
// A small level built in code for the running systems: a headless runtime at a fixed frame time
// with input, physics, UI routing and tweens hooked in, a test-chosen system list run in the
// update step as the game behaviour runs its own, straight routes on a floor layer, a camera and
// characters paired with entities.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/RouteDescription.h"
#include "core/RuntimeData.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "menus/UI.h"
#include "obstacles/final/FinalStage.h"
#include "platform/anim/Animator.h"
#include "platform/ecs/Ecs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Service.h"
#include "platform/input/Input.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/spline/SplineComponents.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiSystem.h"

namespace RunningTests {

using Engine::Vector2;
using Engine::Vector3;

inline constexpr int kFloorLayer = 8;
inline constexpr int kGateLayer = 9;

/// Pointer events the test queues for the next frame.
class FramePointer final : public Engine::InputSource {
public:
    void Down(Vector2 pixel) { _events.push_back({Kind::Down, pixel}); }
    void Move(Vector2 pixel) { _events.push_back({Kind::Move, pixel}); }
    void Up(Vector2 pixel) { _events.push_back({Kind::Up, pixel}); }

    void Poll(double, Engine::Input& input) override {
        for (const Event& e : _events) {
            if (e.kind == Kind::Down) input.FeedPointerDown(e.pixel);
            if (e.kind == Kind::Move) input.FeedPointerMove(e.pixel);
            if (e.kind == Kind::Up) input.FeedPointerUp(e.pixel);
        }
        _events.clear();
    }

private:
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        Vector2 pixel;
    };
    std::vector<Event> _events;
};

/// Runs a system list once a frame in the update step, as the game behaviour does.
class PassDriver final : public Engine::Behaviour {
    ENGINE_COMPONENT(PassDriver)
public:
    Engine::Ecs::SystemList* Systems = nullptr;

protected:
    void Update() override {
        if (Systems != nullptr) Systems->Run();
    }
};

/// A character of the test level: its view and its entity.
struct Runner {
    Pellwick::CharacterView* view = nullptr;
    Engine::Ecs::Entity entity;
    Engine::Transform* body = nullptr;
};

inline Engine::RuntimeSettings FixedFrames(double frameTime) {
    Engine::RuntimeSettings settings;
    settings.headless = true;
    settings.time.useFixedFrameTime = true;
    settings.time.fixedFrameTime = frameTime;
    return settings;
}

class RunningScene : public ::testing::Test {
protected:
    static constexpr double kFrameTime = 0.02;

    explicit RunningScene(double frameTime = kFrameTime) : RunningScene(FixedFrames(frameTime)) {}
    explicit RunningScene(const Engine::RuntimeSettings& settings) : runtime(settings) {
        Engine::Screen::SetSize(Engine::Input::kDefaultWidth, Engine::Input::kDefaultHeight);
        Engine::Layers::SetLayerName(kFloorLayer, "Floor");
        Engine::Layers::SetLayerName(kGateLayer, "Gate");
        input.SetSource(&pointer);
        runtime.SetInputHook(&input);
        runtime.SetPhysicsHook(&physics);
        runtime.SetTweenHook(&tweens);
        ui.Install(runtime, nullptr);

        tuning.FloorMask = Engine::Layers::Only(kFloorLayer);
        Engine::Service<Pellwick::StaticData>::Set(&tuning);
        Engine::Service<Pellwick::RuntimeData>::Set(&runtimeData);

        Engine::GameObject& level = scene.CreateGameObject("Level");
        driver = &level.AddComponent<PassDriver>();
        sceneData = &level.AddComponent<Pellwick::SceneData>();
        screens = &level.AddComponent<Pellwick::UI>();
        Engine::GameObject& gameScreen = scene.CreateGameObject("GameScreen");
        screens->GameScreen = &gameScreen.AddComponent<Pellwick::GameScreen>();
        progress = &scene.CreateGameObject("Progress", &gameScreen.GetTransform()).AddComponent<Engine::Ui::Slider>();
        screens->GameScreen->ProgressSlider = progress;

        Engine::GameObject& cameraObject = scene.CreateGameObject("Camera");
        camera = &cameraObject.AddComponent<Engine::Camera>();
        sceneData->Camera = camera;
        PlaceCamera({0, 0, -10}, {0, 0, 0});
    }

    ~RunningScene() override {
        if (systems) systems->Destroy();
        driver->Systems = nullptr;
        systems.reset();
        world.reset();
        tweens.KillAll();
        Engine::Service<Pellwick::StaticData>::Set(nullptr);
        Engine::Service<Pellwick::RuntimeData>::Set(nullptr);
        ui.Uninstall();
    }

    /// Builds the system list from `S...` in that order (removals go in with Removal<T>), injects the
    /// shared objects and initialises it; it runs from the next frame on.
    template <class... S>
    void Build() {
        systems = std::make_unique<Engine::Ecs::SystemList>(*world);
        (Append<S>(), ...);
        systems->Inject(tuning).Inject(*sceneData).Inject(runtimeData).Inject(*screens).Inject(input).Inject(tweens);
        systems->Init();
        driver->Systems = systems.get();
    }

    /// A straight route from `start` to `end` (on the floor: the top of its box is the line),
    /// `width` wide, its floor on the floor layer.
    Pellwick::RouteDescription& Route(const char* name, Vector3 start, Vector3 end, float width) {
        Engine::GameObject& floor = scene.CreateGameObject(name);
        floor.SetLayer(kFloorLayer);
        const Vector3 along = end - start;
        const float length = glm::length(along);
        floor.GetTransform().SetPosition((start + end) * 0.5f);
        floor.GetTransform().SetForward(along);
        auto& box = floor.AddComponent<Engine::BoxCollider>();
        box.SetSize({width, 0.2f, length});
        box.SetCenter({0, -0.1f, 0});
        auto& spline = floor.AddComponent<Engine::SplineComputer>();
        spline.Points = {{0, 0, -length * 0.5f}, {0, 0, length * 0.5f}};
        spline.Rebuild();
        auto& route = floor.AddComponent<Pellwick::RouteDescription>();
        route.Width = width;
        route.Spline = &spline;
        return route;
    }

    /// A character at `position` with a body root, an animator, a trigger capsule on a kinematic
    /// body, and an entity with CharacterRef, TransformRef and (for the player) Player.
    Runner Character(Vector3 position, bool player = true) {
        Engine::GameObject& object = scene.CreateGameObject(player ? "Player" : "Runner");
        object.GetTransform().SetPosition(position);
        Engine::GameObject& root = scene.CreateGameObject("Root", &object.GetTransform());
        auto& view = object.AddComponent<Pellwick::CharacterView>();
        view.Root = &root.GetTransform();
        view.Animator = &object.AddComponent<Engine::Animator>();
        auto& body = object.AddComponent<Engine::Rigidbody>();
        body.SetKinematic(true);
        body.SetUseGravity(false);
        auto& capsule = object.AddComponent<Engine::CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        capsule.SetTrigger(true);

        Runner runner{&view, world->NewEntity(), &object.GetTransform()};
        world->Get<Pellwick::CharacterRef>(runner.entity).value = &view;
        auto& transforms = world->Get<Pellwick::TransformRef>(runner.entity);
        transforms.value = &object.GetTransform();
        transforms.rotationRoot = &root.GetTransform();
        if (player) {
            world->Get<Pellwick::Player>(runner.entity);
            runtimeData.Player = &view;
        }
        view.Entity = world->Handle(runner.entity);
        return runner;
    }

    /// Attaches the character to the route under it and gives it a speed.
    void StartRunning(const Runner& runner, float speed) {
        runner.view->DetectSplineUnder();
        world->Get<Pellwick::Moving>(runner.entity).Speed = speed;
    }

    void PlaceCamera(Vector3 position, Vector3 lookAt) {
        camera->GetTransform().SetPosition(position);
        camera->GetTransform().LookAt(lookAt);
    }

    /// Screen pixel where `world` appears.
    Vector2 PixelOf(Vector3 point) const { return Vector2(camera->WorldToScreenPoint(point)); }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) runtime.Tick();
    }

    template <class T>
    bool Has(Engine::Ecs::Entity entity) const {
        return world->Has<T>(entity);
    }
    template <class T>
    T& Get(Engine::Ecs::Entity entity) {
        return world->Get<T>(entity);
    }

    /// Marker for Build: a removal entry of T.
    template <class T>
    struct Removal {};

    /// Before the runtime: what its scenes' destruction stops is still there.
    Engine::TweenManager tweens;
    Engine::Runtime runtime;
    Engine::Input input;
    FramePointer pointer;
    Engine::PhysicsFrameHook physics;
    Engine::Ui::UiSystem ui;
    Engine::Scene& scene = runtime.Scenes().CreateScene("RunningTest");
    Pellwick::StaticData tuning;
    Pellwick::RuntimeData runtimeData;
    PassDriver* driver = nullptr;
    Pellwick::SceneData* sceneData = nullptr;
    Pellwick::UI* screens = nullptr;
    Engine::Ui::Slider* progress = nullptr;
    Engine::Camera* camera = nullptr;
    std::unique_ptr<Engine::Ecs::World> world = std::make_unique<Engine::Ecs::World>();
    std::unique_ptr<Engine::Ecs::SystemList> systems;

private:
    template <class S>
    struct IsRemoval : std::false_type {};
    template <class T>
    struct IsRemoval<Removal<T>> : std::true_type {
        using Component = T;
    };

    template <class S>
    void Append() {
        if constexpr (IsRemoval<S>::value) {
            systems->AddRemoval<typename IsRemoval<S>::Component>();
        } else {
            systems->Add<S>();
        }
    }
};

}  // namespace RunningTests
