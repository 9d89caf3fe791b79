#pragma once
// The behaviours the showcase scene adds to the engine layer's components.
namespace Engine {

class ComponentRegistry;

/// Registers SkinBinding and AnimatorStartBool under their content names.
void RegisterShowcaseComponents(ComponentRegistry& registry);

}  // namespace Engine
