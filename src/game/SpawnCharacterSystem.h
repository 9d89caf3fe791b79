#pragma once
// Turns spawn requests into characters: a copy of the skin's template at the spawn point with its
// entity and components, attached to the route under it; a player request replaces the previous
// player and points the running camera at the new one.
#include "core/Components.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class SpawnCharacterSystem {
public:
    /// Once per pass, at its place in the pipeline.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<SpawnCharacterEvent>> _filter;
    Engine::Ecs::Injected<SceneData> _sceneData;
    Engine::Ecs::Injected<StaticData> _staticData;
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
};

}  // namespace Pellwick
