#pragma once
// Content registration of the collectable behaviours.
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the collectable behaviours under their content names.
void RegisterCollectableComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
