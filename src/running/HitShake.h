#pragma once
// Juice on every hit: when the player's IQ drops (a door's bang, a saw, a rotten brain, a wrong
// panel) the game freezes for a blink and the run camera shakes, fading out.
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace Pellwick {

class HitShake final : public Engine::Behaviour {
    ENGINE_COMPONENT(HitShake)
public:
    /// The camera to shake (its own object's when left empty); put this after any behaviour that
    /// sets the camera's offsets, so the shake goes on top.
    Engine::Ref<Engine::VirtualCamera> Camera;
    /// Largest sideways and vertical jolt, units.
    float Amplitude = 0.35f;
    /// Seconds the shake lasts (real time).
    float Duration = 0.3f;
    /// Seconds the game almost stands still (real time), and how slow it runs meanwhile.
    float HitStop = 0.08f;
    float HitStopScale = 0.05f;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Camera", Camera);
        v("Amplitude", Amplitude);
        v("Duration", Duration);
        v("HitStop", HitStop);
        v("HitStopScale", HitStopScale);
    }

protected:
    void Awake() override;
    void LateUpdate() override;
    /// A level left during a hit-stop must not leave the game slowed.
    void OnDestroy() override;

private:
    float _lastIQ = -1;
    float _shakeLeft = 0;
    float _stopLeft = 0;
};

}  // namespace Pellwick
