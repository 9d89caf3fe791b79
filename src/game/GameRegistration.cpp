/*
 * Connects the game to content in two steps: component types are registered so that content can
 * name them, then the tuning record is read, validated and published as the shared asset.
 * LoadGameContent has to succeed before a scene starts, because Boot and Game fall back on
 * StaticData::Asset() when their own field is empty.
 */
#include "game/GameRegistration.h"

#include "core/CoreComponents.h"
#include "core/StaticData.h"
#include "game/Boot.h"
#include "game/Game.h"
#include "menus/MenuComponents.h"
#include "obstacles/collectables/CollectableComponents.h"
#include "obstacles/doors/DoorComponents.h"
#include "obstacles/final/FinalStage.h"
#include "obstacles/final/FinalStageComponents.h"
#include "obstacles/gates/GateComponents.h"
#include "obstacles/saws/SawComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/sdk/ServiceSettings.h"
#include "running/RunningComponents.h"
#include "services/ServiceComponents.h"
#include "tools/ToolsComponents.h"

namespace Pellwick {

void RegisterGameComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Boot>();
    registry.Register<Game>();
    // Here rather than with the shared components: the scene's data names the final stage.
    registry.Register<SceneData>();
    RegisterCoreComponents(registry);
    RegisterMenuComponents(registry);
    RegisterServiceComponents(registry);
    RegisterRunningComponents(registry);
    RegisterFinalStageComponents(registry);
    RegisterDoorComponents(registry);
    RegisterCollectableComponents(registry);
    RegisterSawComponents(registry);
    RegisterGateComponents(registry);
    RegisterToolsComponents(registry);
    Engine::Sdk::RegisterSdkComponents(registry);
}

Engine::Result<std::shared_ptr<StaticData>> LoadStaticData(Engine::ContentDatabase& content) {
    auto data = std::make_shared<StaticData>();
    // Relative to the content directory: LoadRecord and Label put the directory in front once.
    const std::filesystem::path file = content.TuningFile();
    // A read failure is wrapped anew because the two Result types differ: void here, a shared
    // pointer for the caller.
    Engine::Result<void> read = content.LoadRecord(file, "StaticData", *data);
    if (!read) return Engine::Failure{read.Error()};
    // An empty string means valid. Otherwise the text is joined straight onto "/StaticData", so a
    // problem starting with "/Speed" would read as "/StaticData/Speed".
    if (std::string problem = data->Validate(); !problem.empty()) {
        return Engine::Failure{content.Label(file) + ": /StaticData" + problem};
    }
    return data;
}

Engine::Result<void> LoadGameContent(Engine::ContentDatabase& content) {
    auto loaded = LoadStaticData(content);
    if (!loaded) return Engine::Failure{loaded.Error()};
    // Reached only after reading and validation have both passed, so a failed load leaves the
    // previous asset in place.
    StaticData::SetAsset(loaded.Value());
    return {};
}

}  // namespace Pellwick
