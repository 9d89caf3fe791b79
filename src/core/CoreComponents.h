#pragma once
// Content registration of the shared behaviours (route description, character, hat and hat stand, effect shrink).
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the shared behaviours (route description, character, hat and hat stand, effect shrink) under their content names.
void RegisterCoreComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
