// A hit on a shipped level freezes the game for a blink and shakes the run camera.
#include "LevelFixture.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Time.h"
#include "running/HeadCamera.h"
#include "running/HitShake.h"

namespace RunningTests {
namespace {

// Each test starts in the Playing state with a gain of 20 already taken and 30 ticks run, so the
// tap and that gain have settled before anything is measured. A test then writes its own
// UpdateAmount, ticks, and reads the global time scale and the camera's sideways jolt.
class HitShakeLevel : public LevelRun {
protected:
    void SetUp() override {
        LevelRun::SetUp();
        if (HasFatalFailure()) return;
        Open("Level01");
        Tick(3);
        Engine::GameObject* object = LevelScene().Find("RunCamera");
        ASSERT_NE(object, nullptr);
        camera = object->GetComponent<Engine::VirtualCamera>();
        rig = object->GetComponent<Pellwick::HeadCamera>();
        ASSERT_NE(object->GetComponent<Pellwick::HitShake>(), nullptr);
        // Jolt() reads the rig's authored offset as its zero point, so the rig must exist.
        ASSERT_NE(rig, nullptr);
        pointer.Down({270, 442});
        pointer.Up({270, 442});
        Tick(2);
        ASSERT_EQ(RunData().State, Pellwick::State::Playing);
        World().Get<Pellwick::UpdateAmount>(PlayerEntity()).value = 20;
        Tick(30);
    }
    /// The camera's sideways jolt: the head camera never moves it sideways.
    float Jolt() const { return std::fabs(camera->FollowOffset.x - rig->FollowOffset.x); }
    Engine::VirtualCamera* camera = nullptr;
    Pellwick::HeadCamera* rig = nullptr;
};

TEST_F(HitShakeLevel, AGainNeitherStopsNorShakes) {
    World().Get<Pellwick::UpdateAmount>(PlayerEntity()).value = 5;
    Tick();
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f);
    EXPECT_LT(Jolt(), 0.02f);
}

TEST_F(HitShakeLevel, ALossFreezesForABlinkAndShakesTheCameraThenAllSettles) {
    World().Get<Pellwick::UpdateAmount>(PlayerEntity()).value = -4;
    Tick();
    EXPECT_LT(Engine::Time::TimeScale(), 0.5f) << "no hit-stop";
    // A shake swings through zero, so one frame could catch it near the middle; the largest jolt
    // of four frames is taken instead.
    float largest = 0;
    for (int i = 0; i < 4; ++i) {
        Tick();
        largest = std::max(largest, Jolt());
    }
    EXPECT_GT(largest, 0.05f) << "no shake";
    // After 30 ticks the time scale must be back at 1, while the jolt need only drop below 0.05,
    // the same bound it had to exceed during the shake.
    Tick(30);
    EXPECT_FLOAT_EQ(Engine::Time::TimeScale(), 1.0f) << "the game stayed slowed";
    EXPECT_LT(Jolt(), 0.05f) << "the shake did not fade";
}

}  // namespace
}  // namespace RunningTests
