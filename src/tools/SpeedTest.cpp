/*
 * Measures how long simple vector and plane arithmetic takes on this machine. Start() fills the
 * array that the first loop reads, and a press of the jump button makes Update() call Run(), which
 * times three loops one after another on the calling thread. The loops add to one shared sum,
 * which is logged last and returned.
 */
#include "tools/SpeedTest.h"

#include <chrono>
#include <cstdio>

#include "platform/engine/Log.h"
#include "tools/InputController.h"

namespace Orvan::Demo {

void SpeedTest::DescribeFields(Engine::FieldVisitor& v) { v("count", count); }

// Divides the start point's distance to the plane by the segment's extent, both along the normal,
// whose length cancels out. From y = 0 to y = 4 with a plane at y = 1 this gives 1 / 4 = 0.25.
// Results outside 0..1 mean the crossing lies beyond the segment, and the segment must not run
// parallel to the plane.
float SpeedTest::LineIntersect(const Splitting::Vector3& lineStart, const Splitting::Vector3& lineEnd, const Splitting::PointPlane& plane) {
    return Splitting::Dot(plane.normal, plane.point - lineStart) / Splitting::Dot(plane.normal, lineEnd - lineStart);
}

void SpeedTest::Start() {
    if (count < 1) {
        Engine::Log::Error("SpeedTest on \"" + GetGameObject().Name() + "\": count must be 1 or more, is " + std::to_string(count), this);
        count = 1;
    }
    _vectors.assign(static_cast<std::size_t>(count), Splitting::Vector3{0, 0, 0});
}

void SpeedTest::Update() {
    if (InputController::JumpButtonDown()) Run();
}

float SpeedTest::Run() {
    // Before Start() the array is empty, and the remainder by n below needs n above zero.
    if (_vectors.empty()) return 0.0f;
    const std::size_t n = _vectors.size();
    // Halving comes first and drops the odd one: 5 gives 2 * 3 = 6, and 1 gives no passes. The
    // 64-bit type keeps large counts from overflowing.
    const std::int64_t loops = static_cast<std::int64_t>(count) / 2 * 3;
    const Splitting::PointPlane plane(Splitting::Vector3{0.1f, 0.2f, 0.3f}, Splitting::Vector3{0, 1, 0});
    const Splitting::Vector3 right{1, 0, 0};
    const auto timed = [](const char* what, auto&& body) {
        const auto started = std::chrono::steady_clock::now();
        body();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        char line[96];
        std::snprintf(line, sizeof line, "SpeedTest: %s: %.3f ms", what, ms);
        Engine::Log::Info(line);
    };
    // Each loop feeds `value`, which is logged: the compiler may not drop the work.
    float value = 0.0f;
    timed("vector reads", [&] {
        // There are more passes than elements once count is 4 or so, so the index wraps round to
        // the start.
        for (std::int64_t i = 0; i < loops; ++i) value += _vectors[static_cast<std::size_t>(i) % n].y;
    });
    timed("plane normal dot right", [&] {
        for (std::int64_t i = 0; i < loops; ++i) value += Splitting::Dot(plane.normal, right) * 1e-9f;
    });
    timed("point-to-plane distances", [&] {
        float three[3] = {0, 0, 0};
        for (std::int64_t i = 0; i < loops; ++i) {
            const Splitting::Vector3 p{static_cast<float>(i % 7), static_cast<float>(i % 5), 0.0f};
            // For i = 8 the point is (1, 3, 0), its distance is 3 - 0.2 = 2.8, and it lands in
            // slot 2. Later passes overwrite the slots.
            three[i % 3] = Splitting::Dot(plane.normal, p - plane.point);
        }
        value += three[0] + three[1] + three[2];
    });
    Engine::Log::Info("SpeedTest: value " + std::to_string(value));
    return value;
}

}  // namespace Orvan::Demo
