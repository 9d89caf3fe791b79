#pragma once
// Makes the splittable behaviours known to content loading and copying by their type names.

namespace Engine {
class ComponentRegistry;
}

namespace Orvan::Splitting {

/// Registers Splittable and SplittableSkinned, and routes the splitter's log lines to the engine log.
void RegisterSplittingComponents(Engine::ComponentRegistry& registry);

}  // namespace Orvan::Splitting
