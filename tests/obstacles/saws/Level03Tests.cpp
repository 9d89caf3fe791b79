// The third level as shipped: it loads cleanly, and a runner running straight takes the top hat,
// has its head cut by the first saw, sees the hat fly to the stand and takes it again there.
#include <gtest/gtest.h>


#include "../../running/LevelFixture.h"
#include "core/HatView.h"
#include "obstacles/saws/HeadSawObstacle.h"

namespace SawTests {
namespace {

class Level03 : public RunningTests::LevelRun {};

TEST_F(Level03, ARunnerIsCutByTheFirstSawAndTakesItsHatBackAtTheStand) {
    // Created before the level opens, so the check at the end covers loading as well as the run.
    Engine::Log::Capture log;
    Open("Classic03");
    Tick(2);
    Engine::Scene& scene = LevelScene();
    Engine::GameObject* hatObject = nullptr;
    Engine::GameObject* saw1 = nullptr;
    Engine::GameObject* stand = nullptr;
    for (const auto& o : scene.Objects()) {
        // Only a HatTop without a parent counts; one nested under another object is passed over.
        if (o->Name() == "HatTop" && !o->GetTransform().Parent()) hatObject = o.get();
        if (o->Name() == "Saw1") saw1 = o.get();
        if (o->Name() == "HatStand") stand = o.get();
    }
    ASSERT_TRUE(hatObject && saw1 && stand);
    auto* hat = hatObject->GetComponent<Pellwick::HatView>();
    auto* saw = saw1->GetComponent<Pellwick::HeadSawObstacle>();
    ASSERT_TRUE(hat && saw);
    // Read once before the run, as the reference for where the hat is taken back.
    const Engine::Vector3 standTop = stand->GetTransform().Find("Top")->Position();

    Pellwick::Helper::ChangeState(World(), Pellwick::State::Playing);
    // Each flag latches a stage of the run and the later ones depend on the earlier: flew needs
    // cut, and woreAgain needs flew. The frame limit ends a run that never gets that far.
    bool wore = false, cut = false, flew = false, woreAgain = false;
    for (int frame = 0; frame < 900 && !woreAgain; ++frame) {
        Tick();
        Engine::Ecs::World& world = World();
        const Engine::Ecs::Entity player = PlayerEntity();
        // Has comes first so that Get runs only when the component exists; wearing some other hat
        // does not count.
        const bool wearing = world.Has<Pellwick::Hat>(player) && world.Get<Pellwick::Hat>(player).view.Get() == hat;
        if (wearing && !cut) wore = true;
        if (world.Has<Pellwick::HeadCutted>(player)) cut = true;
        // The hat counts as flying once the cut has been seen, the split is no longer in process
        // and the runner does not wear it. This is entered once, so the collider is checked on the
        // first such frame.
        if (cut && !wearing && !flew && !world.Has<Pellwick::SplitingInProcess>(player)) {
            flew = true;
            EXPECT_FALSE(hat->Collider->Enabled()) << "pickable while flying";
        }
        if (flew && wearing) woreAgain = true;
    }
    EXPECT_TRUE(wore) << "the top hat was not picked up";
    EXPECT_TRUE(saw->Cuted());
    EXPECT_TRUE(cut) << "the first saw did not cut the head";
    EXPECT_TRUE(flew) << "the hat did not leave the cut head";
    EXPECT_TRUE(woreAgain) << "the hat was not taken again at the stand";
    // The loop ends on the frame the hat is worn again, so this position is where it was taken: at
    // most one unit before the stand's top, or beyond it.
    EXPECT_GT(Player()->GetTransform().Position().z, standTop.z - 1.0f);
    // Outside the Playing state the value becomes 0 and the check fails, without reading Taken
    // from the player.
    EXPECT_GT(RunData().State == Pellwick::State::Playing ? World().Get<Pellwick::Taken>(PlayerEntity()).value : 0.0f, 0.0f)
        << "the cut killed the runner";
    for (const auto& line : log.Lines()) {
        EXPECT_LT(static_cast<int>(line.level), static_cast<int>(Engine::LogLevel::Warning)) << line.text;
    }
}

}  // namespace
}  // namespace SawTests
