// What a scripted run of the first level sounds like: the sound player's record, in order, and
// nothing but the music's start with the sound switch off.
#include "LevelFixture.h"
#include "platform/engine/MasterVolume.h"

namespace RunningTests {
namespace {

const fs::path kDragScript = SourceDir() / "tests/running/fixtures/level01_drag.txt";

class Level01Sound : public LevelRun {
protected:
    /// Plays the drag script until the win (at most 60 s) and a little after; returns the record.
    std::vector<std::string> PlayToTheWin() {
        PlayScript(kDragScript);
        Open("Level01");
        Tick();
        for (int frame = 0; frame < 3600 && RunData().State != Pellwick::State::Win; ++frame) Tick();
        EXPECT_EQ(RunData().State, Pellwick::State::Win);
        Tick(30);
        return Sound().Played();
    }
};

TEST_F(Level01Sound, TheMusicTheBrainsTheDoorTheJumpThenTheWin) {
    const std::vector<std::string> played = PlayToTheWin();
    // Every brain taken grows the head at once: the two sounds come as a pair. Without the pairs
    // the run is the music, the door it opens, the jump pad and the win.
    std::vector<std::string> events;
    std::size_t brains = 0;
    for (std::size_t i = 0; i < played.size(); ++i) {
        if (played[i] == "CollectableTaken") {
            ASSERT_LT(i + 1, played.size());
            EXPECT_EQ(played[i + 1], "HeadGrow") << "sound " << i + 1;
            ++brains;
            ++i;
            continue;
        }
        events.push_back(played[i]);
    }
    EXPECT_GT(brains, 10u) << "the drag line takes the brains it sways over";
    EXPECT_EQ(events, (std::vector<std::string>{"music", "DoorPassed", "Jump", "Win"}));
    EXPECT_EQ(Engine::MasterVolume(), 1.0f);
}

class Level01SoundSwitchedOff : public Level01Sound {
protected:
    void SeedPreferences(Engine::Preferences& prefs) override { prefs.SetInt("MusicOn", 0); }
};

TEST_F(Level01SoundSwitchedOff, NoEffectPlaysAndTheMasterVolumeIsZeroFromTheStart) {
    EXPECT_EQ(Engine::MasterVolume(), 0.0f);
    EXPECT_EQ(PlayToTheWin(), std::vector<std::string>{"music"});
}

}  // namespace
}  // namespace RunningTests
