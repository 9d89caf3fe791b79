#pragma once
// Content registration of the obstacle behaviours, one function per kind of obstacle.
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Finish, final stage, meter board and result views.
void RegisterFinalStageComponents(Engine::ComponentRegistry& registry);
/// Doors, collectables and their effects.
void RegisterDoorAndCollectableComponents(Engine::ComponentRegistry& registry);
/// Head saws and hats.
void RegisterSawAndHatComponents(Engine::ComponentRegistry& registry);
/// Math gates and their answer panels.
void RegisterMathGateComponents(Engine::ComponentRegistry& registry);

/// All of the above.
inline void RegisterObstacleComponents(Engine::ComponentRegistry& registry) {
    RegisterFinalStageComponents(registry);
    RegisterDoorAndCollectableComponents(registry);
    RegisterSawAndHatComponents(registry);
    RegisterMathGateComponents(registry);
}

}  // namespace Pellwick
