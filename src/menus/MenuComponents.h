#pragma once
// Content registration of the screen registry and its screens.
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers the screen registry and its screens under their content names.
void RegisterMenuComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
