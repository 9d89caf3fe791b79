// Doors: a runner above the target runs through, one at or below it is stopped at the goal,
// strikes its head, loses IQDecrease and may die of it; a door reacts to one runner only.
#include <cmath>
#include <optional>
#include <ostream>

#include "DoorsFixture.h"

namespace DoorsTests {
namespace {

using Pellwick::Dead;
using Pellwick::NonControllable;
using Pellwick::SplinePosition;
using Pellwick::Stopped;
using Pellwick::Taken;

// Puts a door across a straight route and follows what it does to a runner through the components
// on the runner's entity: NonControllable shows that the door has reacted, Stopped that the runner
// is held, Taken the loss and Dead its end. One parameterized test times the whole sequence;
// others start the door's routine by hand to watch a single stage, such as the turn before the
// strike. The last tests cover the door's references and sign, and the signed sideways offset of a
// goal point.
constexpr float kDoorZ = 6.0f;
// Off the centre line on purpose: a runner that starts at X = 0 shows by its X whether it was led
// to the goal.
constexpr float kGoalX = 0.75f;

class DoorScene : public DoorsScene {
protected:
    DoorScene() {
        Route("Route", {0, 0, 0}, {0, 0, 40}, 4.0f);
        BuildPass();
        shrinkEffect = &EffectTemplate("Shrink", 30.0f, 0.1f);
        tuning.HeadShrinkEffect = {shrinkEffect};
    }

    /// A door across the route at kDoorZ: a trigger slab, a pane its clip lifts, a label and a
    /// goal point kGoalX right of the centre line.
    Pellwick::Door& MakeDoor(int targetIQ, int decrease) {
        Engine::GameObject& object = scene.CreateGameObject("Door");
        object.GetTransform().SetPosition({0, 0, kDoorZ});
        auto& box = object.AddComponent<Engine::BoxCollider>();
        // The slab covers x from -2 to 2 and z from 5.8 to 6.2, so runners one unit to either side
        // of the centre line meet it as well.
        box.SetSize({4.0f, 3.0f, 0.4f});
        box.SetCenter({0, 1.5f, 0});
        box.SetTrigger(true);
        Engine::GameObject& pane = scene.CreateGameObject("Pane", &object.GetTransform());
        Engine::GameObject& label = scene.CreateGameObject("Label", &object.GetTransform());
        label.AddComponent<Engine::TextLabel3D>().text = "?";
        Engine::GameObject& goal = scene.CreateGameObject("Goal", &object.GetTransform());
        // The goal lies at z = 5.5, 0.3 in front of the slab's near face.
        goal.GetTransform().SetLocalPosition({kGoalX, 0, -0.5f});
        auto& clip = object.AddComponent<Engine::Animation>();
        Engine::ClipCurve lift;
        // The curve finds its target by this path below the door, so it must match the name given
        // to the pane.
        lift.Path = "Pane";
        lift.Y.keys = {{0, 0, 0, 0}, {0.4f, 3.0f, 0, 0}};
        clip.Clip.Curves = {lift};
        (void)pane;

        auto& door = object.AddComponent<Pellwick::Door>();
        door.TargetIQ = targetIQ;
        door.IQDecrease = decrease;
        door.GoalTransform = &goal.GetTransform();
        // Comes after the fields are set, because this call writes TargetIQ into the label; waking
        // the door does not.
        door.Validate();
        return door;
    }

    Engine::GameObject* shrinkEffect = nullptr;
};

// One door and one runner with the expected outcome. A runner passes when iq is strictly above
// target; otherwise iqAfter is iq less decrease, but not below 0, and reaching 0 means dies.
struct DoorCase {
    const char* name;
    float iq;
    int target;
    int decrease;
    bool passes;
    float iqAfter;
    bool dies;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
    // instead of its raw bytes.
    friend void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }
};

class DoorOutcome : public DoorScene, public ::testing::WithParamInterface<DoorCase> {};

// The whole story of one door per case, frame by frame: who stops, when the head strikes, what
// the IQ becomes, when control comes back.
TEST_P(DoorOutcome, PassesOrStrikesAndLoses) {
    const DoorCase c = GetParam();
    Engine::Log::Capture log;
    Pellwick::Door& door = MakeDoor(c.target, c.decrease);
    Runner runner = IQRunner({0, 0, 2}, c.iq, kSpeed);
    const Pellwick::CharacterView& view = *runner.view;

    // Frame numbers of the first time something was seen; an empty one means it did not happen.
    // The waits checked below are differences between them.
    std::optional<int> contact, strike, loss, stopEnd, controlBack;
    bool stumbled = false, stoppedMoving = false;
    float xWhileStopped = 0;
    for (int frame = 0; frame < 200; ++frame) {
        // Read before the frame runs, so an equal value afterwards shows that the runner made no
        // headway.
        const float before = Get<SplinePosition>(runner.entity).value;
        Frame();
        const bool stopped = Has<Stopped>(runner.entity);
        if (!contact && Has<NonControllable>(runner.entity)) contact = frame;
        if (stopped) {
            // Overwritten in every stopped frame, so the check sees the last one, when the runner
            // should have arrived at the goal.
            xWhileStopped = Get<SplinePosition>(runner.entity).X;
            stoppedMoving = stoppedMoving || Get<SplinePosition>(runner.entity).value == before;
        }
        if (!strike && view.Animator->State() == Engine::AnimatorState::HeadStrike) strike = frame;
        stumbled = stumbled || view.Animator->State() == Engine::AnimatorState::Stumble;
        // Exact comparison is right here: the value was stored unchanged from the case, so any
        // difference is the door's doing.
        if (!loss && Get<Taken>(runner.entity).value != c.iq) loss = frame;
        // Must follow the contact line. A passing runner is not stopped in its contact frame, so
        // stopEnd gets that same frame, which the passing branch relies on.
        if (contact && !stopEnd && !stopped) stopEnd = frame;
        if (contact && !controlBack && !Has<NonControllable>(runner.entity)) controlBack = frame;
        if (controlBack) break;
    }

    ASSERT_TRUE(contact) << "the runner never reached the door";
    // The runner goes on through the slab or stands at it, yet the door must report a single
    // touch.
    EXPECT_EQ(log.Count("Door collision"), 1u);
    EXPECT_FALSE(door.Collider->Enabled()) << "a spent door stays armed";
    EXPECT_FLOAT_EQ(scene.Find("Pane")->GetTransform().LocalPosition().y, 3.0f) << "the door did not open";
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, c.iqAfter);
    EXPECT_FALSE(stumbled) << "a door's loss never makes the runner stumble";
    EXPECT_EQ(Has<Dead>(runner.entity), c.dies);
    ASSERT_TRUE(controlBack);
    const double frameTime = kFrameTime;
    const Pellwick::Door& d = door;
    if (c.passes) {
        EXPECT_FALSE(strike);
        EXPECT_FALSE(loss);
        EXPECT_EQ(*stopEnd, *contact) << "a passing runner is never stopped";
        // Both ends are seen at whole frames, so their difference can be off by about a frame; 1.5
        // frames is 0.03 s.
        EXPECT_NEAR((*controlBack - *contact) * frameTime, d.LockControlTime, 1.5 * frameTime);
    } else {
        ASSERT_TRUE(strike);
        ASSERT_TRUE(loss);
        ASSERT_TRUE(stopEnd);
        EXPECT_TRUE(stoppedMoving) << "a failing runner keeps running into the glass";
        EXPECT_NEAR(xWhileStopped, kGoalX, 1e-3) << "not led to the goal point";
        // The waits form a chain, each measured from the event before it: strike to loss, loss to
        // release, release to control. A late event therefore does not spoil the checks after it.
        EXPECT_NEAR((*loss - *strike) * frameTime, view.DelayBeforeHeadStrikeTime, 1.5 * frameTime);
        EXPECT_NEAR((*stopEnd - *loss) * frameTime, view.DelayAfterHeadStrikeTime, 1.5 * frameTime);
        EXPECT_NEAR((*controlBack - *stopEnd) * frameTime, d.LockControlTime, 1.5 * frameTime);
        EXPECT_EQ(iqCounter->text, Pellwick::IQCounterText(c.iqAfter));
        EXPECT_EQ(CountLive("Shrink"), 1) << "the loss plays one shrink effect";
    }
}

// The cases sit around the boundary: 5.5 against 5 passes, 5 against 5 strikes. 4 against 10 loses
// 2, the door's decrease and not the gap to the target. 2 less 3 is held at 0 and kills.
INSTANTIATE_TEST_SUITE_P(Doors, DoorOutcome,
                         ::testing::Values(DoorCase{"AboveTargetPasses", 6, 5, 3, true, 6, false},
                                           DoorCase{"JustAboveTargetPasses", 5.5f, 5, 3, true, 5.5f, false},
                                           DoorCase{"EqualTargetStrikes", 5, 5, 3, false, 2, false},
                                           DoorCase{"BelowTargetStrikes", 4, 10, 2, false, 2, false},
                                           DoorCase{"IQTwoAgainstThreeDies", 2, 5, 3, false, 0, true}),
                         [](const ::testing::TestParamInfo<DoorCase>& info) { return std::string(info.param.name); });

TEST_F(DoorScene, DyingRunnerRequestsLoseAfterItsHeadStrike) {
    MakeDoor(5, 3);
    Runner runner = IQRunner({0, 0, 2}, 2, kSpeed);
    bool struckBeforeDeath = false;
    // Ends in the frame where Dead appears, so the state change requests are counted below before
    // another frame runs.
    for (int frame = 0; frame < 200 && !Has<Dead>(runner.entity); ++frame) {
        Frame();
        struckBeforeDeath = struckBeforeDeath || runner.view->Animator->State() == Engine::AnimatorState::HeadStrike;
    }
    ASSERT_TRUE(Has<Dead>(runner.entity));
    EXPECT_TRUE(struckBeforeDeath);
    EXPECT_FALSE(Has<Pellwick::Moving>(runner.entity)) << "a dead runner stops";
    int loseRequests = 0;
    for (Engine::Ecs::Entity e : Engine::Ecs::Filter<Engine::Ecs::Inc<Pellwick::ChangeStateEvent>>(*world)) {
        loseRequests += Get<Pellwick::ChangeStateEvent>(e).NewState == Pellwick::State::Lose;
    }
    EXPECT_EQ(loseRequests, 1);
    // The door's routine goes on to its end and lets go of the dead runner.
    Frame(60);
    EXPECT_FALSE(Has<Stopped>(runner.entity));
    EXPECT_FALSE(Has<NonControllable>(runner.entity));
}

TEST_F(DoorScene, TurnsStraightBeforeTheStrike) {
    MakeDoor(5, 3);
    // Standing at z = 5, the runner is 0.8 short of the slab, so the door does not start its
    // routine by itself and the test can start it with a known angle.
    Runner runner = IQRunner({0, 0, 5}, 1, 0);
    Get<SplinePosition>(runner.entity).CurrentAngle = 30.0f;
    Frame(2);
    ASSERT_FALSE(Has<Stopped>(runner.entity)) << "touched before the test made it touch";
    Pellwick::Door& door = *scene.Find("Door")->GetComponent<Pellwick::Door>();
    door.StartRoutine(door.PlayOpeningDecrease(runner.view));
    // 300 degrees a second at 0.02 s a frame: 6 degrees a frame, straight after 5 frames.
    int frames = 0;
    // Compared with exactly 0: the turn has to land on straight, not swing past it or stop close
    // by.
    while (Get<SplinePosition>(runner.entity).CurrentAngle != 0.0f && frames < 50) {
        EXPECT_NE(runner.view->Animator->State(), Engine::AnimatorState::HeadStrike) << "struck while still turning";
        Frame();
        ++frames;
    }
    EXPECT_EQ(Get<SplinePosition>(runner.entity).TargetAngle, 0.0f);
    // StartRoutine runs the routine up to its first wait, so the first 6 of the 30 degrees may be
    // gone before the first frame is counted, leaving 24 degrees, or 4 frames.
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 5);
    // The turn's last frame ends in a wait; the strike follows, and the animator takes it a frame on.
    Frame(2);
    EXPECT_EQ(runner.view->Animator->State(), Engine::AnimatorState::HeadStrike);
}

TEST_F(DoorScene, WithoutATurningRateTheRunnerIsSetStraightAtOnce) {
    // At a rate of 0 a gradual turn would never end, and the strike and the loss after it would
    // never come.
    tuning.AngleSpeed = 0.0f;
    MakeDoor(5, 3);
    Runner runner = IQRunner({0, 0, 5}, 1, 0);
    Get<SplinePosition>(runner.entity).CurrentAngle = -40.0f;
    Pellwick::Door& door = *scene.Find("Door")->GetComponent<Pellwick::Door>();
    door.StartRoutine(door.PlayOpeningDecrease(runner.view));
    // No frame has run since StartRoutine, so the angle must have been set within that call.
    EXPECT_EQ(Get<SplinePosition>(runner.entity).CurrentAngle, 0.0f);
    Frame(60);
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 0.0f);
}

TEST_F(DoorScene, ReactsToTheFirstRunnerOnly) {
    Pellwick::Door& door = MakeDoor(5, 3);
    Runner first = IQRunner({-1, 0, 2}, 1, kSpeed);
    // One unit behind the first, which is 0.2 s or 10 frames at this speed. Its IQ of 1 is below
    // the target too, so being judged would show as a loss.
    Runner second = IQRunner({1, 0, 1}, 1, kSpeed);
    // Three seconds at 5 units a second are 15 units, enough to take the second runner well past
    // the door.
    Frame(150);
    EXPECT_FLOAT_EQ(Get<Taken>(first.entity).value, 0.0f);
    EXPECT_FLOAT_EQ(Get<Taken>(second.entity).value, 1.0f) << "a spent door judged a second runner";
    EXPECT_FALSE(door.Collider->Enabled());
}

TEST_F(DoorScene, AColliderWithoutACharacterLeavesTheDoorArmed) {
    Engine::Log::Capture log;
    Pellwick::Door& door = MakeDoor(5, 3);
    Engine::GameObject& crate = scene.CreateGameObject("Crate");
    crate.GetTransform().SetPosition({0, 1, kDoorZ});
    crate.AddComponent<Engine::BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    // No frame runs in this test, so this is the one touch. It is logged whatever the collider
    // belongs to, but without a character it must neither disarm the door nor start a routine.
    door.SendTriggerEnter(*crate.GetComponent<Engine::BoxCollider>());
    EXPECT_EQ(log.Count("Door collision"), 1u);
    EXPECT_TRUE(door.Collider->Enabled());
    EXPECT_EQ(door.RoutineCount(), 0u);
}

TEST_F(DoorScene, TheLabelShowsTheTarget) {
    Pellwick::Door& door = MakeDoor(12, 3);
    ASSERT_NE(door.Label.Get(), nullptr) << "the label was not found among the door's children";
    EXPECT_EQ(door.Label->text, "12");
    ASSERT_NE(door.Collider.Get(), nullptr);
    ASSERT_NE(door.Animation.Get(), nullptr);
}

TEST_F(DoorScene, WakingFillsTheReferencesButKeepsTheSignAsAuthored) {
    Engine::GameObject& object = scene.CreateGameObject("Door");
    object.AddComponent<Engine::BoxCollider>().SetTrigger(true);
    // The label has to exist before the door is added, because the door looks for it while waking
    // inside AddComponent.
    Engine::GameObject& label = scene.CreateGameObject("Label", &object.GetTransform());
    label.AddComponent<Engine::TextLabel3D>().text = "7";
    auto& door = object.AddComponent<Pellwick::Door>();
    door.TargetIQ = 12;
    ASSERT_NE(door.Label.Get(), nullptr) << "waking did not find the label";
    EXPECT_NE(door.Collider.Get(), nullptr);
    EXPECT_EQ(door.Label->text, "7") << "the sign is content: waking must not rewrite it";
    // Gives the door's later start and updates a chance to touch the sign as well.
    Frame(3);
    EXPECT_EQ(door.Label->text, "7");
}

struct OffsetCase {
    Vector3 goal;
    float expected;
    friend void PrintTo(const OffsetCase& c, std::ostream* os) {
        *os << "goal (" << c.goal.x << ", " << c.goal.y << ", " << c.goal.z << ")";
    }
};

class LateralOffset : public DoorsScene, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(LateralOffset, IsSignedAlongTheRightOfTheNearestPoint) {
    // A route running along -X: its right is +Z.
    Pellwick::RouteDescription& route = Route("Westward", {10, 0, 0}, {-10, 0, 0}, 4.0f);
    // With right at +Z the expected offset equals the goal's z. The goal two units above the route
    // gives 0, so height does not count.
    EXPECT_NEAR(Pellwick::LateralOffsetOf(*route.Spline.Get(), GetParam().goal), GetParam().expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Doors, LateralOffset,
                         ::testing::Values(OffsetCase{{3, 0, 1.5f}, 1.5f}, OffsetCase{{-2, 0, -0.7f}, -0.7f},
                                           OffsetCase{{0, 2, 0}, 0.0f}));

}  // namespace
}  // namespace DoorsTests
