/*
 * Binds the game's component types to the engine's registry and puts the tuning record where the
 * rest of the game finds it. The two functions share no state: one fills the registry it is given,
 * the other passes the record from StaticData::Load on to StaticData::SetAsset.
 */
#include "core/GameRegistration.h"

#include "core/Boot.h"
#include "core/CharacterView.h"
#include "core/Game.h"
#include "core/RouteDescription.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "menus/UI.h"
#include "obstacles/ObstacleComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/sdk/ServiceSettings.h"
#include "running/RunningComponents.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

void RegisterGameComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Boot>();
    registry.Register<Game>();
    registry.Register<SceneData>();
    registry.Register<RouteDescription>();
    registry.Register<CharacterView>();
    registry.Register<UI>();
    registry.Register<MenuScreen>();
    registry.Register<GameScreen>();
    registry.Register<WinScreen>();
    registry.Register<LoseScreen>();
    registry.Register<Wrappers::IronSourceWrapper>();
    RegisterObstacleComponents(registry);
    RegisterRunningComponents(registry);
    Engine::Sdk::RegisterSdkComponents(registry);
}

Engine::Result<void> LoadGameContent(Engine::ContentDatabase& content) {
    auto loaded = StaticData::Load(content);
    // A failed load returns here, before SetAsset runs, so a record set earlier stays in place.
    if (!loaded) return Engine::Failure{loaded.Error()};
    StaticData::SetAsset(loaded.Value());
    return {};
}

}  // namespace Pellwick
