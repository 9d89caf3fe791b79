/*
 * Turns the saved level number into a scene load and files state changes as entities. LoadLevel
 * maps the number from Progress through SceneIndex onto the scene list of StaticData and hands the
 * chosen name to the running engine.
 */
#include "core/Helper.h"

#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "platform/ecs/World.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Service.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick::Helper {

namespace {
StaticData* SlotStaticData(const char* who) {
    StaticData* data = Engine::Service<StaticData>::Get();
    if (!data) Engine::Log::Error(std::string(who) + ": no StaticData in its service slot");
    return data;
}
}  // namespace

std::int32_t SceneIndex(std::int32_t level, std::int32_t sceneCount) {
    // A remainder by zero is undefined, so an empty list must leave before the next line.
    if (sceneCount <= 0) return -1;
    const std::int32_t index = level % sceneCount;
    // The remainder takes the sign of the level: with 3 scenes, level 7 gives 1, while level -1
    // gives -1 and becomes 2.
    return index < 0 ? index + sceneCount : index;
}

void LoadLevel(bool showInterstitial) {
    // The ad calls precede the checks below, so the banner is hidden even when no load follows.
    if (Wrappers::IronSourceWrapper* ads = Engine::Service<Wrappers::IronSourceWrapper>::Get()) {
        if (showInterstitial) ads->ShowInterstitial();
        ads->HideBanner();
    }
    const StaticData* data = SlotStaticData("Helper.LoadLevel");
    if (!data) return;
    const std::int32_t index = SceneIndex(Progress::CurrentLevel(), static_cast<std::int32_t>(data->Scenes.size()));
    if (index < 0) {
        Engine::Log::Error("Helper.LoadLevel: StaticData.Scenes is empty; there is no level to load");
        return;
    }
    if (!Engine::Runtime::HasInstance()) {
        Engine::Log::Error("Helper.LoadLevel: no running engine to load " + data->Scenes[static_cast<std::size_t>(index)]);
        return;
    }
    Engine::Runtime::Instance().RequestSceneLoad(data->Scenes[static_cast<std::size_t>(index)]);
}

void ChangeState(Engine::Ecs::World& world, State state) {
    const Engine::Ecs::Entity e = world.NewEntity();
    world.Get<ChangeStateEvent>(e).NewState = state;
}

}  // namespace Pellwick::Helper
