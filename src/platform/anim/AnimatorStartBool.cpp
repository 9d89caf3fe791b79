/*
 * Sets one animator bool in Start and does nothing afterwards; a failed setup is logged and the
 * scene carries on.
 */
#include "platform/anim/AnimatorStartBool.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Engine {

void AnimatorStartBool::DescribeFields(FieldVisitor& v) {
    v("Target", Target);
    v("Parameter", Parameter);
    v("Value", Value);
}

void AnimatorStartBool::Start() {
    Animator* animator = Target ? Target.Get() : GetGameObject().GetComponent<Animator>();
    if (!animator) {
        Log::Error("AnimatorStartBool: no animator to set", this);
        return;
    }
    // SetBool knows only the two bool names, so a trigger's name ends up here too.
    if (!animator->SetBool(Parameter, Value)) {
        Log::Error("AnimatorStartBool: \"" + Parameter + "\" is not a boolean parameter of the animator", this);
    }
}

}  // namespace Engine
