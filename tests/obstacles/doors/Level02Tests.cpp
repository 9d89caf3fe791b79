// The second level played in-process from the press to the final stage, the runner held on the
// centre line: every door judges it once, the brains on its way are credited, nothing warns.
#include <algorithm>

#include "../../running/LevelFixture.h"
#include "obstacles/collectables/Collectable.h"
#include "obstacles/doors/Door.h"

namespace DoorsTests {
namespace {

using Pellwick::State;
using RunningTests::SourceDir;

// Plays a whole level from a recorded input script and judges the run by its traces. Before the
// first play frames it checks that doors and brains are wired up; then it ticks until the final
// stage or a frame limit, noting the highest IQ and whether the runner was ever stopped. Spent
// colliders and the log then tell which doors were met.
class Level02 : public RunningTests::LevelRun {};

TEST_F(Level02, HeldOnTheCentreLineItMeetsEveryDoorAndReachesTheFinalStage) {
    // Starts before the level opens, so that warnings from loading are caught too.
    Engine::Log::Capture log;
    PlayScript(SourceDir() / "tests/obstacles/doors/fixtures/level02_hold.txt");
    Open("Classic02");
    Tick();

    std::vector<Pellwick::Door*> doors;
    for (const auto& object : LevelScene().Objects()) {
        if (auto* door = object->GetComponent<Pellwick::Door>()) doors.push_back(door);
    }
    ASSERT_EQ(doors.size(), 4u);
    for (Pellwick::Door* door : doors) {
        ASSERT_NE(door->Label.Get(), nullptr) << door->GetGameObject().Name();
        EXPECT_EQ(door->Label->text, std::to_string(door->TargetIQ)) << "the sign does not show the target";
        ASSERT_NE(door->Animation.Get(), nullptr);
        for (const Engine::ClipCurve& curve : door->Animation->Clip.Curves) {
            // Curve paths are resolved from the door's transform; one that finds nothing would
            // leave that part of the door still.
            EXPECT_NE(door->GetTransform().Find(curve.Path), nullptr) << "the opening clip drives a missing " << curve.Path;
        }
    }
    int brains = 0;
    for (const auto& object : LevelScene().Objects()) {
        const auto* brain = object->GetComponent<Pellwick::Wrappers::Collectable>();
        if (brain == nullptr) continue;
        ++brains;
        EXPECT_NE(brain->Trigger.Get(), nullptr) << object->Name();
        EXPECT_GT(brain->IQ, 0) << object->Name();
    }
    EXPECT_GT(brains, 30);

    float highest = 0;
    bool struck = false;
    int frame = 0;
    // The limit is 2400 ticks, so a stuck runner ends in a failure below. The comparison relies on
    // the order of the State values.
    for (; frame < 60 * 40 && RunData().State < State::FinalSequence; ++frame) {
        Tick();
        Engine::Ecs::World& world = World();
        const Engine::Ecs::Entity e = PlayerEntity();
        if (world.Has<Pellwick::Taken>(e)) highest = std::max(highest, world.Get<Pellwick::Taken>(e).value);
        struck = struck || world.Has<Pellwick::Stopped>(e);
    }

    EXPECT_GE(RunData().State, State::FinalSequence) << "not at the final stage after " << frame << " frames";
    EXPECT_NE(RunData().State, State::Lose);
    for (Pellwick::Door* door : doors) {
        // A door disables its collider when it reacts to a runner, so a disabled one proves the
        // meeting.
        EXPECT_FALSE(door->Collider->Enabled()) << door->GetGameObject().Name() << " was never reached";
    }
    // At least, not exactly: a door logs a touch by any collider.
    EXPECT_GE(log.Count("Door collision"), doors.size());
    EXPECT_GE(highest, 7.0f) << "the line of brains on the centre was not credited";
    EXPECT_TRUE(struck) << "a runner on the centre line should fail at least one door";
    for (const Engine::LogLine& line : log.Lines()) {
        if (line.level >= Engine::LogLevel::Warning) ADD_FAILURE() << line.text;
    }
}

}  // namespace
}  // namespace DoorsTests
