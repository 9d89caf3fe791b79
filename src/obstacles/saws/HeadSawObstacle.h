#pragma once
// A head saw on the route: the first runner that passes through its trigger gets its head cut
// along the saw's plane (a Split on the runner's entity; SplitingSystem does the cut).
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "splitting/core/PointPlane.h"

namespace Pellwick {

class HeadSawObstacle final : public Engine::Behaviour {
    ENGINE_COMPONENT(HeadSawObstacle)
public:
    /// The cut plane: its world position is a point of the plane, its up axis the plane's normal
    /// (pointing away from the runner's body, so the positive piece is the top of the head).
    Engine::Ref<Engine::Transform> PlaneDescription;
    /// Effect object played where the saw bites (sparks); may be empty.
    Engine::Ref<Engine::GameObject> CutEffect;

    /// True once the saw has cut; a saw cuts one runner only.
    bool Cuted() const { return _cuted; }

    /// The world-space plane of PlaneDescription: point = its position, normal = its up axis.
    /// PlaneDescription must be set.
    Orvan::Splitting::PointPlane Plane() const;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("PlaneDescription", PlaneDescription);
        v("CutEffect", CutEffect);
    }

protected:
    /// A runner entering the trigger gets Split with this saw's plane (once per saw).
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    bool _cuted = false;
};

}  // namespace Pellwick
