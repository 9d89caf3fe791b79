#pragma once
// Times three tight loops of the arithmetic the splitter does per vertex (vector reads, plane dot
// products, point-to-plane distances) when "Jump" is pressed, and logs each time.
#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "splitting/core/PointPlane.h"

namespace Orvan::Demo {

class SpeedTest final : public Engine::Behaviour {
    ENGINE_COMPONENT(SpeedTest)
public:
    /// Elements of the arrays; each loop runs count / 2 * 3 times.
    std::int32_t count = 10000000;

    /// Where the segment from lineStart to lineEnd crosses the plane, as a fraction of the segment.
    static float LineIntersect(const Splitting::Vector3& lineStart, const Splitting::Vector3& lineEnd, const Splitting::PointPlane& plane);

    /// The three timed loops (the "Jump" button's work); returns the value they computed.
    float Run();

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<Splitting::Vector3> _vectors;
};

}  // namespace Orvan::Demo
