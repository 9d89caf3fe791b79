// The forward ray, the straight move towards a target entity, and death.
#include <cmath>

#include "platform/engine/Time.h"
#include "running/DeathSystem.h"
#include "running/MoveToSystem.h"
#include "running/RaycastCharacterSystem.h"
#include "RunningFixture.h"

namespace RunningTests {
namespace {

using Pellwick::ChangeStateEvent;
using Pellwick::Dead;
using Pellwick::Finished;
using Pellwick::FinishRadius;
using Pellwick::MakeDead;
using Pellwick::Moving;
using Pellwick::RaycastInfo;
using Pellwick::Target;
using Pellwick::TransformRef;

class ForwardRay : public RunningScene {
protected:
    // The box is 0.2 deep and centred on `position`, so a ray along Z meets its face 0.1 before
    // the given z.
    Engine::BoxCollider& Wall(const char* name, Vector3 position, int layer) {
        Engine::GameObject& wall = scene.CreateGameObject(name);
        wall.SetLayer(layer);
        wall.GetTransform().SetPosition(position);
        auto& box = wall.AddComponent<Engine::BoxCollider>();
        box.SetSize({6, 2, 0.2f});
        return box;
    }
};

TEST_F(ForwardRay, RecordsTheNearestHitFromTheRootPlusTheWorldOffset) {
    tuning.RaycastOffset = {0, 1.5f, 0};
    tuning.RaycastDistance = 20;
    tuning.RaycastMask = Engine::Layers::Only(kGateLayer);
    Build<Pellwick::RaycastCharacterSystem>();
    Wall("Near", {0, 1, 6}, kGateLayer);
    Wall("Far", {0, 1, 9}, kGateLayer);
    // Nearer than both gate walls, so a ray that ignored the mask would report this one.
    Wall("Ignored", {0, 1, 3}, kFloorLayer);  // not on the ray's layers
    Runner runner = Character({0, 0, 0});
    runner.body->SetForward({0, 0, 1});
    Frame();

    ASSERT_TRUE(Has<RaycastInfo>(runner.entity));
    const Engine::RaycastHit& hit = Get<RaycastInfo>(runner.entity).hitInfo;
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "Near");
    // The character stands at height 0, so a hit at 1.5 shows that the offset was added to the
    // ray's origin.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    // The near wall's centre at 6 less half its depth of 0.2 gives 5.9.
    EXPECT_NEAR(hit.distance, 5.9f, 1e-3f);
}

TEST_F(ForwardRay, OffsetIsNotTurnedWithTheCharacterButTheRayFollowsTheBody) {
    tuning.RaycastOffset = {0.5f, 1.0f, 0};
    tuning.RaycastDistance = 20;
    tuning.RaycastMask = Engine::Layers::Only(kGateLayer);
    Build<Pellwick::RaycastCharacterSystem>();
    Runner runner = Character({0, 0, 0});
    // The character faces +X, its body (the heading) faces -Z: the ray goes -Z from (0.5, 1, 0).
    runner.body->SetForward({1, 0, 0});
    runner.view->Root->SetForward({0, 0, -1});
    // The wall spans x from -3 to 3 around z -4, so a ray along the character's own +X would miss
    // it.
    Wall("Behind", {0, 1, -4}, kGateLayer);
    Frame();
    ASSERT_TRUE(Has<RaycastInfo>(runner.entity));
    // The ray runs along Z and keeps the x of its origin. An offset turned with the heading would
    // give -0.5, one turned with the character 0.
    EXPECT_NEAR(Get<RaycastInfo>(runner.entity).hitInfo.point.x, 0.5f, 1e-4f);
    EXPECT_NEAR(Get<RaycastInfo>(runner.entity).hitInfo.point.y, 1.0f, 1e-4f);
}

TEST_F(ForwardRay, NothingWithinReachLeavesNoRecord) {
    tuning.RaycastDistance = 3;
    tuning.RaycastMask = Engine::Layers::Only(kGateLayer);
    Build<Pellwick::RaycastCharacterSystem>();
    Wall("Far", {0, 1, 6}, kGateLayer);
    Runner runner = Character({0, 0, 0});
    Frame();
    // A miss must leave the component absent, not present with an empty hit, because readers
    // select runners by its presence.
    EXPECT_FALSE(Has<RaycastInfo>(runner.entity));
}

class MoveTo : public RunningScene {
protected:
    /// A mover at `from` flying at `speed` towards the runner at the origin, finishing within 0.3.
    Engine::Ecs::Entity Mover(Vector3 from, float speed, const Runner& target) {
        // Get adds a component that the entity lacks, so the calls below both create and fill the
        // mover's components.
        Engine::GameObject& object = scene.CreateGameObject("Collectable");
        object.GetTransform().SetPosition(from);
        moverTransform = &object.GetTransform();
        Engine::Ecs::Entity e = world->NewEntity();
        Get<TransformRef>(e).value = &object.GetTransform();
        Get<Moving>(e).Speed = speed;
        // The target is held as a handle, not a plain entity, so that the mover can outlive it;
        // the test with the destroyed runner depends on this.
        Get<Target>(e).value = world->Handle(target.entity);
        Get<FinishRadius>(e).value = 0.3f;
        return e;
    }
    Engine::Transform* moverTransform = nullptr;
};

struct RadiusCase {
    const char* name;
    float startDistance;  // from the target, along +Z; the mover does not move (speed 0)
    bool finished;
};

class FinishRadiusRule : public MoveTo, public ::testing::WithParamInterface<RadiusCase> {};

// With speed 0 the start distance alone decides. The cases at 0.31 and 0.29 bracket the radius of
// 0.3 set by Mover, and the one at exactly 0.3 would catch a change from < to <=. At distance 0
// there is no direction to the target, and the mover must still finish.
TEST_P(FinishRadiusRule, FinishedOnlyStrictlyInsideTheRadius) {
    const RadiusCase& c = GetParam();
    Build<Pellwick::MoveToSystem>();
    Runner runner = Character({0, 0, 0});
    Engine::Ecs::Entity mover = Mover({0, 0, c.startDistance}, 0.0f, runner);
    Frame();
    EXPECT_EQ(Has<Finished>(mover), c.finished);
}

INSTANTIATE_TEST_SUITE_P(Cases, FinishRadiusRule,
                         ::testing::Values(RadiusCase{"Outside", 0.31f, false},
                                           RadiusCase{"ExactlyOnTheRadius", 0.3f, false},
                                           RadiusCase{"Inside", 0.29f, true},
                                           RadiusCase{"AtTheTarget", 0.0f, true}),
                         [](const ::testing::TestParamInfo<RadiusCase>& info) { return std::string(info.param.name); });

TEST_F(MoveTo, MovesStraightBySpeedTimesSmoothedFrameTimeWithoutOvershooting) {
    Build<Pellwick::MoveToSystem>();
    Runner runner = Character({0, 0, 0});
    Engine::Ecs::Entity mover = Mover({0, 3, 4}, 5.0f, runner);  // 5 units away
    Frame();
    // One step of 5 * smoothed frame time along the line to the target.
    const float step = 5.0f * Engine::Time::SmoothDeltaTime();
    // A zero step would let the distance check below pass with a mover that never moved.
    ASSERT_GT(step, 0.0f);
    EXPECT_NEAR(glm::length(moverTransform->Position()), 5.0f - step, 1e-4f);
    // The start (0, 3, 4) has y / z = 0.75, and a straight line to the origin keeps that ratio.
    EXPECT_NEAR(moverTransform->Position().y / moverTransform->Position().z, 0.75f, 1e-4f);
    Frame(200);
    // The position must match exactly: the last step is cut to the distance left, so the mover
    // neither swings around the target nor stops at the edge of the radius.
    EXPECT_EQ(moverTransform->Position(), runner.body->Position());
    EXPECT_TRUE(Has<Finished>(mover));
}

// Frames of uneven length, from a clock the test winds, so the smoothed frame time differs from the
// frame's own.
inline double unevenNow = 0.0;
inline Engine::RuntimeSettings UnevenFrames() {
    Engine::RuntimeSettings settings;
    settings.time.useFixedFrameTime = false;
    // The clock reads a global because the settings are handed to the base class before any member
    // of the derived fixture exists.
    settings.realClock = [] { return unevenNow; };
    return settings;
}

class UnevenScene : public RunningScene {
protected:
    // The comma expression winds the clock back to 0 before the base class is built. The global
    // keeps its value from one test to the next, and a reset in the constructor's body would come
    // after the base had started with the old time.
    UnevenScene() : RunningScene((unevenNow = 0.0, UnevenFrames())) {}
    // The clock is advanced first, so the frame that follows is the one that lasts `seconds`.
    void FrameOf(double seconds) {
        unevenNow += seconds;
        Frame();
    }
};

TEST_F(UnevenScene, MoveToStepsBySmoothedFrameTimeNotTheFramesOwn) {
    Build<Pellwick::MoveToSystem>();
    Runner runner = Character({0, 0, 0});
    Engine::GameObject& object = scene.CreateGameObject("Collectable");
    // Far enough that the target is not reached: ten frames at speed 10 cover under 2 units and
    // the stall at most 2.5, so no step is cut short.
    object.GetTransform().SetPosition({0, 0, 50});
    Engine::Ecs::Entity mover = world->NewEntity();
    Get<TransformRef>(mover).value = &object.GetTransform();
    Get<Moving>(mover).Speed = 10;
    Get<Target>(mover).value = world->Handle(runner.entity);
    Get<FinishRadius>(mover).value = 0.3f;
    for (int i = 0; i < 10; ++i) FrameOf(1.0 / 60.0);
    const float before = object.GetTransform().Position().z;
    FrameOf(0.25);  // a stall: the smoothed time lags behind it
    // If the two times were nearly equal, the next check could not tell which of them the system
    // used.
    ASSERT_GT(std::fabs(Engine::Time::SmoothDeltaTime() - Engine::Time::DeltaTime()), 0.01f);
    EXPECT_NEAR(before - object.GetTransform().Position().z, 10.0f * Engine::Time::SmoothDeltaTime(), 1e-4f);
}

TEST_F(MoveTo, TargetGoneLeavesTheMoverWhereItIs) {
    Build<Pellwick::MoveToSystem>();
    Runner runner = Character({0, 0, 0});
    Engine::Ecs::Entity mover = Mover({0, 0, 4}, 5.0f, runner);
    // The mover's handle is now stale. The system has to treat that as having no target, which
    // means neither moving nor finishing.
    world->DestroyEntity(runner.entity);
    EXPECT_NO_THROW(Frame(2));
    EXPECT_EQ(moverTransform->Position(), Vector3(0, 0, 4));
    EXPECT_FALSE(Has<Finished>(mover));
}

class Death : public RunningScene {
protected:
    // Counts the requests still in the world. The death tests run no system that consumes them, so
    // a second request in a later frame would raise the count to 2.
    std::uint32_t LoseRequests() {
        std::uint32_t count = 0;
        Engine::Ecs::Filter<Engine::Ecs::Inc<ChangeStateEvent>> events(*world);
        for (Engine::Ecs::Entity e : events) {
            count += events.Get<ChangeStateEvent>(e).NewState == Pellwick::State::Lose ? 1 : 0;
        }
        return count;
    }
};

TEST_F(Death, MakeDeadStopsTheRunnerAndRequestsLoseOnce) {
    Build<Pellwick::DeathSystem>();
    Runner runner = Character({0, 0, 0});
    Get<Moving>(runner.entity).Speed = 10;
    Get<MakeDead>(runner.entity);
    Frame();
    EXPECT_TRUE(Has<Dead>(runner.entity));
    EXPECT_FALSE(Has<Moving>(runner.entity));
    // The mark outlasts the death, so the system has to pass over runners that are already Dead or
    // it would request Lose again in each frame.
    EXPECT_TRUE(Has<MakeDead>(runner.entity));
    EXPECT_EQ(LoseRequests(), 1u);

    Get<MakeDead>(runner.entity);  // brought to 0 again
    Frame(2);
    EXPECT_EQ(LoseRequests(), 1u);
}

TEST_F(Death, OnlyMarkedRunnersDie) {
    Build<Pellwick::DeathSystem>();
    Runner alive = Character({0, 0, 0});
    // Both runners share one world, so the marked one must be picked by its own component, not by
    // being the first found.
    Runner dying = Character({2, 0, 0}, false);
    Get<Moving>(alive.entity).Speed = 10;
    Get<MakeDead>(dying.entity);
    Frame();
    EXPECT_FALSE(Has<Dead>(alive.entity));
    EXPECT_TRUE(Has<Moving>(alive.entity));
    EXPECT_TRUE(Has<Dead>(dying.entity));
}

}  // namespace
}  // namespace RunningTests
