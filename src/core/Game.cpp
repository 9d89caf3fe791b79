/*
 * Runs one level: Start builds the entity world and the system list, Update runs the list once per
 * frame, and OnDestroy takes both down. Shared objects reach other code through service slots, and
 * the systems through injection. The presence of _systems tells whether the level runs; each
 * failed check in Start leaves it empty.
 */
#include "core/Game.h"

#include "core/ChangeStateSystem.h"
#include "core/Helper.h"
#include "core/InitializeSystem.h"
#include "core/SceneData.h"
#include "core/SpawnCharacterSystem.h"
#include "core/StaticData.h"
#include "menus/UI.h"
#include "obstacles/ChangeHeadSystem.h"
#include "obstacles/HatFlySystem.h"
#include "obstacles/MathObstacleAnalyzeRaycastSystem.h"
#include "obstacles/SplitingSystem.h"
#include "obstacles/StartMeasureHeadSystem.h"
#include "obstacles/SyncHatPositionSystem.h"
#include "obstacles/TakeCollectableSystem.h"
#include "obstacles/TakeSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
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

// The order of these calls is the order of work within a frame, so moving a system changes which
// of the others' results it sees in the same frame.
void Game::AddSystems(Engine::Ecs::SystemList& systems) {
    // Stands first, so an EndTouchEvent raised by a system lasts for the rest of that run and is
    // gone when the next one begins.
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
    // Stands last, so a ray hit serves only the systems of the run that recorded it.
    systems.AddRemoval<RaycastInfo>();
}

void Game::Start() {
    // A record already set on the component wins; the loaded asset is only the fallback.
    if (!StaticData) StaticData = StaticData::Asset();
    if (!StaticData) {
        Engine::Log::Error("Game: no StaticData (the tuning record was not loaded); the level does not run", this);
        return;
    }
    if (!SceneData) {
        Engine::Log::Error("Game: SceneData is not set; the level does not run", this);
        return;
    }

    _world = std::make_unique<Engine::Ecs::World>();
    _systems = std::make_unique<Engine::Ecs::SystemList>(*_world);
    RuntimeData = std::make_unique<Pellwick::RuntimeData>();

    // Filled before FullInit and the systems' Init, so that code reached from there finds this
    // level's objects in the slots.
    Engine::Service<Pellwick::StaticData>::Set(StaticData);
    Engine::Service<Pellwick::SceneData>::Set(SceneData.Get());
    Engine::Service<Pellwick::RuntimeData>::Set(RuntimeData.get());
    Engine::Service<Engine::Ecs::World>::Set(_world.get());

    Helper::FullInit();

    // Looked up only after FullInit. Both are injected by reference below, so the level cannot go
    // on without either of them.
    UI* ui = Engine::Service<UI>::Get();
    Wrappers::IronSourceWrapper* ads = Engine::Service<Wrappers::IronSourceWrapper>::Get();
    if (!ui || !ads) {
        Engine::Log::Error(std::string("Game: no ") + (!ui ? "screen registry (StaticData.UI)" : "ad wrapper (StaticData.IronSourceWrapper)") +
                               "; the level does not run",
                           this);
        // Dropping the list turns Update into a no-op; the world and the slots stay until
        // OnDestroy.
        _systems.reset();
        return;
    }

    AddSystems(*_systems);
    // Injection has to come after the systems are added and before Init, which may already use the
    // injected objects.
    _systems->Inject(*StaticData).Inject(*SceneData).Inject(*RuntimeData).Inject(*ui).Inject(*ads);
    _systems->Init();
}

void Game::Update() {
    if (_systems) _systems->Run();
}

void Game::OnDestroy() {
    // Tweens are stopped first, so none goes on driving objects of a level that is being taken
    // down.
    Engine::TweenManager::Instance().KillAll(false);
    if (_systems) {
        // The systems get their Destroy call while the world and RuntimeData still exist.
        _systems->Destroy();
        _systems.reset();
    }
    // The slots must not point into what goes now; the next level fills them again.
    if (Engine::Service<Engine::Ecs::World>::Get() == _world.get()) Engine::Service<Engine::Ecs::World>::Clear();
    // The slot is cleared only if it still holds this level's record, so one that another Game has
    // filled since is left alone.
    if (RuntimeData && Engine::Service<Pellwick::RuntimeData>::Get() == RuntimeData.get()) {
        Engine::Service<Pellwick::RuntimeData>::Clear();
    }
    // Released after the system list, which was built on a reference to it.
    _world.reset();
}

}  // namespace Pellwick
