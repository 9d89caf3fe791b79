/*
 * Adds the showcase scene's two own behaviours, SkinBinding and AnimatorStartBool, to the caller's
 * component registry.
 */
#include "ShowcaseComponents.h"

#include "AnimatorStartBool.h"
#include "SkinBinding.h"
#include "platform/engine/ComponentRegistry.h"

namespace Engine {

void RegisterShowcaseComponents(ComponentRegistry& registry) {
    registry.Register<SkinBinding>();
    registry.Register<AnimatorStartBool>();
}

}  // namespace Engine
