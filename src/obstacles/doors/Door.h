#pragma once
// An IQ check on the route. A runner whose IQ is above TargetIQ runs through while the door opens;
// any other runner is led to GoalTransform, stopped, bangs its head on the glass, loses IQDecrease
// and only then sees the door open. A door reacts to the first runner only.
#include <cstdint>

#include "platform/anim/Animation.h"
#include "platform/ecs/Entity.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/TextLabel3D.h"

namespace Engine {
class SplineComputer;
}

namespace Pellwick {

class CharacterView;

class Door final : public Engine::Behaviour {
    ENGINE_COMPONENT(Door)
public:
    /// The door's opening clip.
    Engine::Ref<Engine::Animation> Animation;
    /// The trigger volume; disabled by the first runner that enters it.
    Engine::Ref<Engine::Collider> Collider;
    /// A runner needs an IQ above this (strictly) to pass freely.
    std::int32_t TargetIQ = 0;
    /// IQ lost by a runner that does not pass.
    std::int32_t IQDecrease = 3;
    /// Shows TargetIQ.
    Engine::Ref<Engine::TextLabel3D> Label;
    /// The point across the route where a failing runner strikes the door.
    Engine::Ref<Engine::Transform> GoalTransform;
    /// Seconds the runner keeps NonControllable after the door opened for it.
    float LockControlTime = 0.5f;

    /// Free passage: NonControllable, heading straight, the door opens, LockControlTime, then
    /// control is back. The runner keeps running.
    Engine::Routine PlayOpeningNormal(Engine::Ref<CharacterView> characterView);
    /// Failed passage: NonControllable, heading straight, lateral offset set to the goal, Stopped;
    /// turns straight, head strike, IQ loss of IQDecrease (no stumble), the door opens; Stopped
    /// goes, then NonControllable after LockControlTime.
    Engine::Routine PlayOpeningDecrease(Engine::Ref<CharacterView> characterView);

    /// Fills a missing Label, Collider and Animation from the door's own hierarchy.
    void FillReferences();
    /// What the editor does when a value changes: FillReferences, then writes TargetIQ into the
    /// label. Loading content only fills the references; the label keeps its authored text.
    void Validate();

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    /// The first runner entering the trigger chooses the routine.
    void OnTriggerEnter(Engine::Collider& other) override;
};

/// The signed lateral offset of `goal` from the point of `spline` nearest to it (whole spline),
/// along that sample's right vector: positive when the goal lies to the right.
float LateralOffsetOf(const Engine::SplineComputer& spline, const Engine::Vector3& goal);

}  // namespace Pellwick
