// The first level's hand hint swings in front of the runner until the player first steers.
#include "LevelFixture.h"
#include "running/DragHint.h"

namespace RunningTests {
namespace {

// SetUp opens Level01 and looks up the hint, Tap starts the run, and X() gives a live reference to
// the player's sideways spline offset, so the tests steer by writing to it instead of dragging the
// pointer.
class DragHintLevel : public LevelRun {
protected:
    void SetUp() override {
        LevelRun::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the level would be opened on a broken fixture.
        if (HasFatalFailure()) return;
        Open("Level01");
        Tick(3);
        hint = LevelScene().Find("DragHint");
        ASSERT_NE(hint, nullptr);
        ASSERT_NE(hint->GetComponent<Pellwick::DragHint>(), nullptr);
    }
    void Tap() {
        pointer.Down({270, 442});
        pointer.Up({270, 442});
        Tick(2);
        ASSERT_EQ(RunData().State, Pellwick::State::Playing);
    }
    float& X() { return World().Get<Pellwick::SplinePosition>(PlayerEntity()).X; }
    Engine::GameObject* hint = nullptr;
};

TEST_F(DragHintLevel, SwingsInFrontOfTheRunnerWhileItRunsUnsteered) {
    Tap();
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 120; ++i) {
        Tick();
        ASSERT_TRUE(hint->ActiveSelf()) << "frame " << i;
        // Subtracting the runner's position removes its own motion, so the x range collected over
        // the 120 frames measures only the swing.
        const Engine::Vector3 at = hint->GetTransform().Position() - Player()->GetTransform().Position();
        EXPECT_GT(at.z, 1.0f) << "not in front of the runner";
        lowest = std::min(lowest, at.x);
        highest = std::max(highest, at.x);
    }
    EXPECT_GT(highest - lowest, 1.5f) << "it does not swing";
}

TEST_F(DragHintLevel, GoesForGoodOnceThePlayerHasSteered) {
    Tap();
    Tick(30);
    ASSERT_TRUE(hint->ActiveSelf());
    X() += 0.3f;  // a nudge is not yet a drag
    Tick();
    EXPECT_TRUE(hint->ActiveSelf());
    // The two moves add up: 0.3 leaves the hint showing, 0.9 in total hides it.
    X() += 0.6f;
    Tick();
    EXPECT_FALSE(hint->ActiveSelf());
    // Back on the centre line the offset alone would look unsteered, so the hint has to remember.
    X() = 0;
    Tick(30);
    EXPECT_FALSE(hint->ActiveSelf()) << "the lesson comes only once";
}

}  // namespace
}  // namespace RunningTests
