#pragma once
// Content registration of the running behaviours (Jumper, SplineFollowerTrigger).
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the running behaviours under their content names.
void RegisterRunningComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
