#pragma once
// Content registration of the door behaviours.
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the door behaviours under their content names.
void RegisterDoorComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
