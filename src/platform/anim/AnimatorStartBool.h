#pragma once
// Sets one boolean parameter of an animator when the behaviour starts: a scene can show a running
// (or flying) character without any game code driving the animator.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace Engine {

class AnimatorStartBool final : public Behaviour {
    ENGINE_COMPONENT(AnimatorStartBool)
public:
    /// The animator to set; empty: the first Animator on this object.
    Ref<Animator> Target;
    /// Name of the boolean parameter ("Run", "Fly").
    std::string Parameter = "Run";
    bool Value = true;

    void DescribeFields(FieldVisitor& v) override;

protected:
    /// Sets the parameter; an error line when there is no animator or no such parameter.
    void Start() override;
};

}  // namespace Engine
