#pragma once
// Makes the animation components known to content loading and template copying.
namespace Engine {

class ComponentRegistry;

/// Registers Animator and Animation under their content names.
void RegisterAnimComponents(ComponentRegistry& registry);

}  // namespace Engine
