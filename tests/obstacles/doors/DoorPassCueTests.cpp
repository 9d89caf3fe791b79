// A shipped door tints its sign against the player's IQ until a runner meets it.
#include "obstacles/doors/Door.h"
#include "obstacles/doors/DoorPassCue.h"
#include "running/LevelFixture.h"

namespace DoorTests {
namespace {

// Opens a shipped level, takes one of its doors and sets the player's IQ directly, then compares
// the colours of the sign and its frame after a tick. SetUp must find the door and both of the
// cue's references before a test body may use them.
class DoorCue : public RunningTests::LevelRun {
protected:
    void SetUp() override {
        LevelRun::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // asked for here.
        if (HasFatalFailure()) return;
        Open("Level01");
        Tick(3);
        Engine::GameObject* object = LevelScene().Find("Door1");
        ASSERT_NE(object, nullptr);
        door = object->GetComponent<Pellwick::Door>();
        cue = object->GetComponent<Pellwick::DoorPassCue>();
        ASSERT_NE(door, nullptr);
        ASSERT_NE(cue, nullptr);
        ASSERT_NE(cue->Number.Get(), nullptr);
        ASSERT_NE(cue->Frame.Get(), nullptr);
    }
    void SetIQ(float iq) { World().Get<Pellwick::Taken>(PlayerEntity()).value = iq; }
    Pellwick::Door* door = nullptr;
    Pellwick::DoorPassCue* cue = nullptr;
};

TEST_F(DoorCue, TheSignTurnsTheFailColourAtOrBelowTheTargetAndThePassColourAbove) {
    const float target = static_cast<float>(door->TargetIQ);
    // The order goes from passing back to failing, so a cue that changes colour once and stays
    // there is caught.
    for (const auto& [iq, pass] : {std::pair{1.0f, false}, std::pair{target, false}, std::pair{target + 0.5f, true},
                                   std::pair{target - 0.5f, false}, std::pair{target + 20, true}}) {
        SetIQ(iq);
        Tick();
        const Engine::Color expected = pass ? cue->PassColor : cue->FailColor;
        EXPECT_EQ(cue->Number->color, expected) << "IQ " << iq;
        EXPECT_EQ(cue->Frame->GetMaterial().color, expected) << "IQ " << iq;
    }
    EXPECT_EQ(door->Label->text, std::to_string(door->TargetIQ)) << "the number itself is never rewritten";
}

}  // namespace
}  // namespace DoorTests
