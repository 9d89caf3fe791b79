// Physics driven by the frame loop: fixed steps before the updates, trigger events in the frame.
#include <gtest/gtest.h>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/physics/PrimitiveColliders.h"

namespace PhysicsTests {
namespace {

using namespace Engine;

// Counts trigger entries and notes the frame of the first.
class FrameProbe : public Behaviour {
    ENGINE_COMPONENT(FrameProbe)
public:
    int entries = 0;
    std::uint64_t firstFrame = 0;
    float otherHeight = 0.0f;

protected:
    void OnTriggerEnter(Collider& other) override {
        if (entries++ > 0) return;
        firstFrame = Time::FrameCount();
        otherHeight = other.GetTransform().Position().y;
    }
};

TEST(PhysicsFrameLoop, FixedStepsFollowGameTimeAndDeliverTriggersInTheFrame) {
    RuntimeSettings settings;
    settings.time.fixedFrameTime = 1.0 / 60.0;
    Runtime runtime(settings);
    PhysicsFrameHook hook;
    runtime.SetPhysicsHook(&hook);
    Scene& scene = runtime.Scenes().CreateScene("level");

    GameObject& ball = scene.CreateGameObject("ball");
    ball.GetTransform().SetPosition({0, 10, 0});
    ball.AddComponent<Rigidbody>().SetDrag(0.0f);
    ball.AddComponent<SphereCollider>();
    GameObject& sensor = scene.CreateGameObject("sensor");
    sensor.GetTransform().SetPosition({0, 5, 0});
    sensor.AddComponent<BoxCollider>().SetTrigger(true);
    auto& probe = sensor.AddComponent<FrameProbe>();

    runtime.Run(60);  // frame 60 starts at 59/60 s of game time: 49 steps are due by then
    // Free fall from rest for n steps of dt with semi-implicit Euler: y = 10 - g dt² n(n+1)/2.
    const float dt = Physics::kFixedTimeStep;
    const float expected = 10.0f - 9.81f * dt * dt * 49.0f * 50.0f / 2.0f;
    EXPECT_NEAR(ball.GetTransform().Position().y, expected, 1e-3f);
    // The ball (radius 0.5) meets the sensor (top at 5.5) once its centre passes 6; the event comes
    // after the step that saw the overlap, within two steps' fall (~0.18 units each) of that.
    EXPECT_EQ(probe.entries, 1);
    EXPECT_LT(probe.otherHeight, 6.0f);
    EXPECT_GT(probe.otherHeight, 6.0f - 0.4f);
    EXPECT_GT(probe.firstFrame, 0u);
}

}  // namespace
}  // namespace PhysicsTests
