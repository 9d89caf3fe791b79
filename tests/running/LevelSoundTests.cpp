// What a scripted run of the first level sounds like: the sound player's record, in order, and
// nothing but the music's start with the sound switch off.
#include "LevelFixture.h"
#include "platform/engine/MasterVolume.h"

namespace RunningTests {
namespace {

const fs::path kDragScript = SourceDir() / "tests/running/fixtures/level01_drag.txt";

class Level01Sound : public LevelRun {
protected:
    /// Plays the drag script until the win (at most 30 s) and a little after; returns the record.
    std::vector<std::string> PlayToTheWin() {
        PlayScript(kDragScript);
        Open("Level01");
        Tick();
        for (int frame = 0; frame < 1800 && RunData().State != Pellwick::State::Win; ++frame) Tick();
        EXPECT_EQ(RunData().State, Pellwick::State::Win);
        Tick(30);
        return Sound().Played();
    }
};

TEST_F(Level01Sound, TheMusicThenTheJumpThenTheWin) {
    // The drag line takes no brains: the jump pad and the win are all that sound.
    EXPECT_EQ(PlayToTheWin(), (std::vector<std::string>{"music", "Jump", "Win"}));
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
