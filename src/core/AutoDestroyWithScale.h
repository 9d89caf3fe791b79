#pragma once
// Clean-up of an effect object: once enabled it waits Delay seconds, shrinks to nothing over Time
// seconds and destroys its object (or, for a pooled effect, switches it off for the next use).
// It runs on its own clock rather than a tween, so an effect's life takes nothing from the heap.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"

namespace Pellwick {

class AutoDestroyWithScale final : public Engine::Behaviour {
    ENGINE_COMPONENT(AutoDestroyWithScale)
public:
    /// Seconds before the shrinking starts.
    float Delay = 1.0f;
    /// Seconds of the shrinking.
    float Time = 1.0f;
    /// Ease of the shrinking (fewer than two keys: OutQuad).
    Engine::AnimationCurve Curve;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Delay", Delay);
        v("Time", Time);
        v("Curve", Curve);
    }

    /// At the end the object is switched off instead of destroyed (its pool takes it back).
    void DeactivateWhenDone() { _deactivateWhenDone = true; }

protected:
    /// Every enabling starts the wait again.
    void OnEnable() override;
    void Update() override;

private:
    float _elapsed = 0;
    bool _shrinking = false;
    Engine::Vector3 _startScale{1};
    bool _deactivateWhenDone = false;
};

}  // namespace Pellwick
