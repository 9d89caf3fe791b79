#pragma once
// Settings of one tween, edited as part of other behaviours (the skin buttons).
#include "platform/engine/Fields.h"
#include "platform/tween/Ease.h"

namespace Pellwick {

struct TweenParameters {
    /// Strength of the tween (a scale, a distance: whatever the user tweens).
    float Value = 0;
    /// Seconds.
    float Duration = 0;
    /// The ease.
    Engine::AnimationCurve Curve;
    /// Seconds before it starts.
    float Delay = 0;

    void DescribeFields(Engine::FieldVisitor& v) {
        v("Value", Value);
        v("Duration", Duration);
        v("Curve", Curve);
        v("Delay", Delay);
    }
};

}  // namespace Pellwick
