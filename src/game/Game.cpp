/*
 * Sets up one level, drives its pipeline and takes it down. Start checks its inputs, builds the
 * world, fills the service slots, runs Helper::FullInit and only then looks up the screens and ads
 * that the systems are injected with. A failed check leaves _systems null, and that is how Update
 * knows to do nothing. OnDestroy undoes the work in the opposite direction: tweens, pipeline,
 * slots, world.
 */
#include "game/Game.h"

#include "core/Components.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "game/ChangeStateSystem.h"
#include "game/InitializeSystem.h"
#include "game/SpawnCharacterSystem.h"
#include "game/StartupSequence.h"
#include "menus/UI.h"
#include "obstacles/collectables/TakeCollectableSystem.h"
#include "obstacles/collectables/TakeSystem.h"
#include "obstacles/doors/ChangeHeadSystem.h"
#include "obstacles/final/FinalStage.h"
#include "obstacles/final/StartMeasureHeadSystem.h"
#include "obstacles/gates/MathObstacleAnalyzeRaycastSystem.h"
#include "obstacles/hats/HatFlySystem.h"
#include "obstacles/hats/SyncHatPositionSystem.h"
#include "obstacles/saws/SplitingSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Service.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenManager.h"
#include "running/AngleCalculationSystem.h"
#include "running/DeathSystem.h"
#include "running/JumpSystem.h"
#include "running/Jumper.h"
#include "running/MoveToSystem.h"
#include "running/RaycastCharacterSystem.h"
#include "running/SplineMoveSystem.h"
#include "running/SplineXControlSystem.h"
#include "running/StartRunInputSystem.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

Game::Game() = default;
Game::~Game() = default;

void Game::DescribeFields(Engine::FieldVisitor& v) { v("SceneData", SceneData); }

// The order is part of the behaviour. ChangeStateSystem stands near the front, so a state
// requested by an entry after it, such as DeathSystem, waits for the next frame's pass.
// RaycastInfo is removed last, so entries after RaycastCharacterSystem can use it within the pass
// but none carries over. EndTouchEvent is removed first, so one added during a pass lasts until
// the next pass begins.
void Game::AddSystems(Engine::Ecs::SystemList& systems) {
    systems.AddRemoval<EndTouchEvent>();
    systems.Add<InitializeSystem>();
    systems.Add<SpawnCharacterSystem>();
    systems.Add<ChangeStateSystem>();
    systems.Add<StartRunInputSystem>();
    systems.Add<AngleCalculationSystem>();
    systems.Add<RaycastCharacterSystem>();
    systems.Add<TakeCollectableSystem>();
    systems.Add<MoveToSystem>();
    systems.Add<TakeSystem>();
    systems.Add<SplitingSystem>();
    systems.Add<SyncHatPositionSystem>();
    systems.Add<HatFlySystem>();
    systems.Add<JumpSystem>();
    systems.Add<SplineXControlSystem>();
    systems.Add<SplineMoveSystem>();
    systems.Add<StartMeasureHeadSystem>();
    systems.Add<MathObstacleAnalyzeRaycastSystem>();
    systems.Add<ChangeHeadSystem>();
    systems.Add<DeathSystem>();
    systems.AddRemoval<RaycastInfo>();
}

void Game::Start() {
    if (!StaticData) StaticData = StaticData::Asset();
    if (!StaticData) {
        Engine::Log::Error("Game: no StaticData (the tuning record was not loaded); the level does not run", this);
        return;
    }
    if (!SceneData) {
        Engine::Log::Error("Game: SceneData is not set; the level does not run", this);
        return;
    }
    // A level made without naming its stage still finds the one it holds.
    if (!SceneData->FinalStage) {
        // Only the scene that holds SceneData is searched. If it has no stage the level still
        // runs, and ChangeStateSystem logs the error when the final sequence is asked for.
        if (Engine::Scene* scene = SceneData->GetGameObject().GetScene()) {
            SceneData->FinalStage = scene->FindComponent<FinalStage>(true);
        }
    }

    // The world comes first because the system list is constructed on it and keeps working with
    // it.
    _world = std::make_unique<Engine::Ecs::World>();
    _systems = std::make_unique<Engine::Ecs::SystemList>(*_world);
    RuntimeData = std::make_unique<Pellwick::RuntimeData>();

    // The slots are filled before Helper::FullInit, so start-up code can already reach this
    // level's data and world.
    Engine::Service<Pellwick::StaticData>::Set(StaticData);
    Engine::Service<Pellwick::SceneData>::Set(SceneData.Get());
    Engine::Service<Pellwick::RuntimeData>::Set(RuntimeData.get());
    Engine::Service<Engine::Ecs::World>::Set(_world.get());

    Helper::FullInit();

    UI* ui = Engine::Service<UI>::Get();
    Wrappers::IronSourceWrapper* ads = Engine::Service<Wrappers::IronSourceWrapper>::Get();
    // With both missing, the message names only the screen registry. Dropping _systems stops
    // Update, while the world, RuntimeData and their slots stay until OnDestroy.
    if (!ui || !ads) {
        Engine::Log::Error(std::string("Game: no ") + (!ui ? "screen registry (StaticData.UI)" : "ad wrapper (StaticData.IronSourceWrapper)") +
                               "; the level does not run",
                           this);
        _systems.reset();
        return;
    }

    // The frame's input and tweens belong to whoever runs the frames (the host); the systems are
    // handed them instead of reaching for them.
    if (!Engine::Input::HasInstance() || !Engine::TweenManager::HasInstance()) {
        // Checked before the systems are added, because both instances are dereferenced for
        // injection further down.
        Engine::Log::Error(std::string("Game: no ") + (!Engine::Input::HasInstance() ? "input" : "tween manager") +
                               " (the host owns both); the level does not run",
                           this);
        _systems.reset();
        return;
    }

    AddSystems(*_systems);
    // Marks obstacles give the runner during a run: their pools come with the world, so the door,
    // gate or jump frame that first adds one takes nothing from the heap.
    _world->EnsurePool<NonControllable>();
    _world->EnsurePool<Stopped>();
    _world->EnsurePool<Jump>();
    // Injection has to precede Init and the first Run. A system that gains an Injected field of a
    // new type needs a matching Inject here.
    _systems->Inject(*StaticData).Inject(*SceneData).Inject(*RuntimeData).Inject(*ui).Inject(*ads);
    _systems->Inject(Engine::Input::Instance()).Inject(Engine::TweenManager::Instance());
    _systems->Init();
}

void Game::Update() {
    if (_systems) _systems->Run();
}

void Game::OnDestroy() {
    // Tweens go first, while the systems and world their callbacks may touch still exist. The
    // check covers a teardown without a tween manager.
    if (Engine::TweenManager::HasInstance()) Engine::TweenManager::Instance().KillAll(false);
    if (_systems) {
        _systems->Destroy();
        _systems.reset();
    }
    // The slots must not point into what goes now; the next level fills them again.
    if (Engine::Service<Engine::Ecs::World>::Get() == _world.get()) Engine::Service<Engine::Ecs::World>::Clear();
    // Cleared only if the slot still holds this level's object, so a slot that another level has
    // filled in the meantime is left alone.
    if (RuntimeData && Engine::Service<Pellwick::RuntimeData>::Get() == RuntimeData.get()) {
        Engine::Service<Pellwick::RuntimeData>::Clear();
    }
    // Goes after the pipeline, which was built on it and has been destroyed above.
    _world.reset();
}

}  // namespace Pellwick
