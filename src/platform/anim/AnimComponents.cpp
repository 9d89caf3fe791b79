/*
 * Enters the clip player and the animator in the caller's registry, together with
 * AnimatorStartBool.
 */
#include "platform/anim/AnimComponents.h"

#include "platform/anim/AnimatorStartBool.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/engine/ComponentRegistry.h"

namespace Engine {

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<Animator>();
    registry.Register<Animation>();
    registry.Register<AnimatorStartBool>();
}

}  // namespace Engine
