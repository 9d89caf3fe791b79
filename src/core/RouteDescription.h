#pragma once
// Marks a route's floor (on the floor object or an ancestor of its collider): the route's centre
// line and its usable width. A character's lateral offset stays within +-Width/2.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/spline/SplineComponents.h"

namespace Pellwick {

class RouteDescription final : public Engine::Behaviour {
    ENGINE_COMPONENT(RouteDescription)
public:
    /// Full usable width of the route, units.
    float Width = 2;
    /// The route's centre line.
    Engine::Ref<Engine::SplineComputer> Spline;

    void DescribeFields(Engine::FieldVisitor& v) override {
        v("Width", Width);
        v("Spline", Spline);
    }
};

}  // namespace Pellwick
