#pragma once
// Content registration of the math gate behaviours (the gate and its answer panels).
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the math gate behaviours (the gate and its answer panels) under their content names.
void RegisterGateComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
