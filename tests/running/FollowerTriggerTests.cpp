// The follower trigger: a character entering it sets another object moving along its spline, once.
#include "running/SplineFollowerTrigger.h"
#include "RunningFixture.h"

namespace RunningTests {
namespace {

// The constructor wires a boat on its own path at x 6 to a trigger box centred at z 5 on the x 0
// line. Tests then put a character or a crate into that box, advance frames, and read the
// follower's speed and whether the box is still enabled.
class FollowerTrigger : public RunningScene {
protected:
    FollowerTrigger() {
        Engine::GameObject& path = scene.CreateGameObject("Path");
        auto& spline = path.AddComponent<Engine::SplineComputer>();
        spline.Points = {{6, 0, 0}, {6, 0, 20}};
        Engine::GameObject& mover = scene.CreateGameObject("Boat");
        follower = &mover.AddComponent<Engine::SplineFollower>();
        follower->Spline = &spline;

        Engine::GameObject& object = scene.CreateGameObject("Trigger");
        object.GetTransform().SetPosition({0, 1, 5});
        box = &object.AddComponent<Engine::BoxCollider>();
        box->SetSize({4, 2, 1});
        // The trigger's BoxCollider reference is left unset and the box is left a plain collider,
        // because the first test expects the component to arrange both itself.
        trigger = &object.AddComponent<Pellwick::SplineFollowerTrigger>();
        trigger->SplineFollower = follower;
        trigger->Speed = 7;
    }

    /// A kinematic body with a collider (no character) at `position`.
    Engine::GameObject& Crate(Vector3 position) {
        Engine::GameObject& crate = scene.CreateGameObject("Crate");
        crate.GetTransform().SetPosition(position);
        // Kinematic, so gravity does not pull the crate out of the box between frames.
        crate.AddComponent<Engine::Rigidbody>().SetKinematic(true);
        crate.AddComponent<Engine::BoxCollider>();
        return crate;
    }

    Engine::SplineFollower* follower = nullptr;
    Engine::BoxCollider* box = nullptr;
    Pellwick::SplineFollowerTrigger* trigger = nullptr;
};

TEST_F(FollowerTrigger, TakesItsOwnBoxAndMakesItATrigger) {
    Frame();
    EXPECT_EQ(trigger->BoxCollider.Get(), box);
    EXPECT_TRUE(box->IsTrigger());
}

TEST_F(FollowerTrigger, ACharacterStartsTheFollowerAndDisarmsTheTrigger) {
    Frame();
    Runner runner = Character({0, 0, 0});
    // With the character at z 0, outside the one-unit-deep box, the speed must still be 0; this
    // shows that entering starts the boat, not the mere presence of a character.
    Frame();
    EXPECT_FLOAT_EQ(follower->FollowSpeed, 0.0f);
    runner.body->SetPosition({0, 0, 5});
    Frame(2);
    EXPECT_FLOAT_EQ(follower->FollowSpeed, 7.0f);
    // The disabled box is what makes the trigger work only once.
    EXPECT_FALSE(box->Enabled());
}

TEST_F(FollowerTrigger, AColliderWithoutACharacterLeavesItArmed) {
    Frame();
    // This is the centre of the trigger box, so the overlap is certain and only the missing
    // character can keep the boat still.
    Crate({0, 1, 5});
    Frame(2);
    EXPECT_FLOAT_EQ(follower->FollowSpeed, 0.0f);
    EXPECT_TRUE(box->Enabled());
}

}  // namespace
}  // namespace RunningTests
