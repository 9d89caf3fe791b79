#pragma once
// Content registration of the head saw behaviours (the saw, its blade, the transform sync of cut pieces).
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the head saw behaviours (the saw, its blade, the transform sync of cut pieces) under their content names.
void RegisterSawComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
