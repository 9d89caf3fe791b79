#pragma once
// A blade with a trigger that cuts a skinned splittable it passes through: the plane is the one the
// blade swept between entering and leaving the body.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/physics/TriggerExitReceiver.h"
#include "splitting/SplittableSkinned.h"

namespace Orvan::Demo {

class Sword final : public Engine::Behaviour, public Engine::TriggerExitReceiver {
    ENGINE_COMPONENT(Sword)
public:
    /// Where the blade meets the hilt, and its tip.
    Engine::Ref<Engine::Transform> _basePosition;
    Engine::Ref<Engine::Transform> _tipPosition;

    /// The splittable the blade is in now, empty when none.
    Splitting::SplittableSkinned* Target() const { return _splittable.Get(); }

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    /// The swept plane: through the four recorded points, normal across the sweep; false when the
    /// blade did not move across its own line.
    bool SweptPlane(Splitting::PointPlane& out) const;

    Engine::Vector3 _startPoint0{0, 0, 0};
    Engine::Vector3 _startPoint1{0, 0, 0};
    Engine::Vector3 _endPoint0{0, 0, 0};
    Engine::Vector3 _endPoint1{0, 0, 0};
    Engine::Ref<Splitting::SplittableSkinned> _splittable;
};

}  // namespace Orvan::Demo
