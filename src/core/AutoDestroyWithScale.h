#pragma once
// Clean-up of an effect object: once started it waits Delay seconds, shrinks to nothing over Time
// seconds and destroys its object.
#include "platform/engine/Behaviour.h"
#include "platform/tween/Ease.h"

namespace Pellwick {

class AutoDestroyWithScale final : public Engine::Behaviour {
    ENGINE_COMPONENT(AutoDestroyWithScale)
public:
    /// Seconds before the shrinking starts.
    float Delay = 1.0f;
    /// Seconds of the shrinking.
    float Time = 1.0f;
    /// Ease of the shrinking (fewer than two keys: the tween's default ease).
    Engine::AnimationCurve Curve;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Delay", Delay);
        v("Time", Time);
        v("Curve", Curve);
    }

protected:
    /// Starts the delayed shrink; its completion destroys the object.
    void Start() override;
};

}  // namespace Pellwick
