#pragma once
// Prepares a level once, when the system list is initialised: received skins, menu, the player's
// spawn request, banner and interstitial, the effect pools, preview camera, best-result mark and
// level labels.
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;
class UI;
namespace Wrappers {
class IronSourceWrapper;
}

class InitializeSystem {
public:
    /// Runs once, when the pipeline is initialised at level start.
    void Init();

private:
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Injected<UI> _ui;
    Engine::Ecs::Injected<Wrappers::IronSourceWrapper> _ironSourceWrapper;
    Engine::Ecs::Injected<SceneData> _sceneData;
    Engine::Ecs::Injected<StaticData> _staticData;
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
};

}  // namespace Pellwick
