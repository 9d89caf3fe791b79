#pragma once
// Content registration of the outside-service wrappers.
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the outside-service wrappers under their content names.
void RegisterServiceComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
