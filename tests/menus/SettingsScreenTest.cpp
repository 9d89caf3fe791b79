// The settings screen in a running level: the switches show and store the two settings, the sound
// switch drives the master volume at once and from the next start, vibration off means no haptic
// call, and closing goes back to where the screen was opened from.
#include "game/GameFixture.h"

#include "core/Helper.h"
#include "menus/Haptic.h"
#include "menus/SettingsScreen.h"
#include "platform/engine/MasterVolume.h"
#include "platform/sdk/Haptics.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;

// Drives the settings screen through its real buttons and checks three places for each change: the
// switch's picture, the stored preference and the effect on sound or haptics. Tests start the
// level, open the screen from the menu or the game screen, flip switches and then tick. Switch
// changes are checked right after the click, while fades need AfterFade(), which ticks for
// FadeTime at 60 ticks a second plus two spare ones. Restart() ends the running game, so a test
// has to start the level and open the screen again after it.
class Settings : public GameFixture {
protected:
    void StartLevel() {
        Open("CoreTestLevel");
        Tick();
        ASSERT_NE(Player(), nullptr);
        ASSERT_TRUE(Ui().SettingsScreen);
    }
    SettingsScreen& Screen() { return *Ui().SettingsScreen; }
    bool Shown(const Pellwick::Screen* screen) const { return screen->GetGameObject().ActiveSelf(); }
    /// Opens the settings from the menu as a player does.
    void OpenFromMenu() {
        Ui().MenuScreen->SettingsButton->Click();
    }
    /// Whether a switch shows its "on" picture.
    static bool ShowsOn(const SwitchToggle& toggle) { return toggle.Icon->sprite == toggle.Active; }
    // Calls the toggle's own click handler with an empty event, so the switch takes the same path
    // as a pointer click.
    static void Flip(SwitchToggle& toggle) { toggle.OnPointerClick({}); }
    /// Past the fade of StaticData.FadeTime.
    void AfterFade() { Tick(static_cast<int>(StaticData::Asset()->FadeTime * 60.0f) + 2); }
};

TEST_F(Settings, OpenedFromTheMenuTheSwitchesShowTheStoredValuesAndLeaveThemAsTheyWere) {
    StartLevel();
    // Stored before the screen opens, so the off state can only come from reading the preference.
    Progress::SetMusicOn(false);
    OpenFromMenu();
    EXPECT_TRUE(Shown(&Screen()));
    EXPECT_FALSE(Shown(Ui().MenuScreen.Get())) << "the menu gives way to the settings";
    EXPECT_FALSE(Screen().SoundButton->isOn());
    EXPECT_FALSE(ShowsOn(*Screen().SoundButton));
    EXPECT_TRUE(Screen().VibrateButton->isOn());
    EXPECT_TRUE(ShowsOn(*Screen().VibrateButton));
    // The fallback of -1 tells a missing key from a stored 0, so this also proves that the value
    // was written.
    EXPECT_EQ(Prefs().GetInt("MusicOn", -1), 0) << "showing echoes the stored values back unchanged";
    EXPECT_EQ(Prefs().GetInt("VibrationOn", -1), 1);
    // No tick has passed since the click, so the fade is still at its start.
    EXPECT_FLOAT_EQ(Screen().CanvasGroup->Alpha(), 0.0f) << "fades in";
    AfterFade();
    EXPECT_FLOAT_EQ(Screen().CanvasGroup->Alpha(), 1.0f);
}

TEST_F(Settings, TheSoundSwitchStoresItsValueAndSetsTheMasterVolumeAtOnce) {
    StartLevel();
    OpenFromMenu();
    ASSERT_EQ(Engine::MasterVolume(), 1.0f);
    Flip(*Screen().SoundButton);
    EXPECT_FALSE(Progress::MusicOn());
    EXPECT_EQ(Engine::MasterVolume(), 0.0f);
    EXPECT_FALSE(ShowsOn(*Screen().SoundButton));
    EXPECT_FALSE(Sound().Play("Jump")) << "nothing sounds with the switch off";
    Flip(*Screen().SoundButton);
    EXPECT_TRUE(Progress::MusicOn());
    EXPECT_EQ(Engine::MasterVolume(), 1.0f);
    EXPECT_TRUE(ShowsOn(*Screen().SoundButton));
}

TEST_F(Settings, WithVibrationOffAWinMakesNoHapticCall) {
    StartLevel();
    OpenFromMenu();
    Flip(*Screen().VibrateButton);
    EXPECT_FALSE(Progress::VibrationOn());
    EXPECT_FALSE(Haptic::Soft());
    EXPECT_FALSE(Haptic::Hard());
    // The win needs a chosen result, so this is set before the state changes.
    Runtime().WinCategoryResultView = Engine::Service<SceneData>::Get()->FinalStage->MeterBoard->Results[0].Get();
    Helper::ChangeState(World(), State::Win);
    Tick();
    ASSERT_EQ(Runtime().State, State::Win);
    // Covers the two direct calls above as well as the win itself.
    EXPECT_EQ(Engine::Sdk::Haptics::PerformedCount(), 0u);
    Flip(*Screen().VibrateButton);
    EXPECT_TRUE(Haptic::Soft());
    // Exactly one: the Soft() call just made. Turning the switch back on adds no haptic call of
    // its own.
    EXPECT_EQ(Engine::Sdk::Haptics::PerformedCount(), 1u);
}

TEST_F(Settings, TheSwitchesSurviveARestartAndTheSoundOneHoldsFromTheFirstFrame) {
    StartLevel();
    OpenFromMenu();
    Flip(*Screen().SoundButton);
    Flip(*Screen().VibrateButton);
    Restart();
    // No level is open yet at this point, so the volume cannot come from the settings screen.
    EXPECT_EQ(Engine::MasterVolume(), 0.0f) << "applied at start-up, before any screen";
    StartLevel();
    OpenFromMenu();
    EXPECT_FALSE(Screen().SoundButton->isOn());
    EXPECT_FALSE(Screen().VibrateButton->isOn());
    Flip(*Screen().SoundButton);
    Restart();
    EXPECT_EQ(Engine::MasterVolume(), 1.0f);
    StartLevel();
    OpenFromMenu();
    EXPECT_TRUE(Screen().SoundButton->isOn());
    // Vibration was flipped only before the first restart, so its off value has now lasted through
    // two, untouched by the change to the sound switch.
    EXPECT_FALSE(Screen().VibrateButton->isOn());
}

TEST_F(Settings, ClosingFromTheMenuFadesOutAndBringsTheMenuBack) {
    StartLevel();
    OpenFromMenu();
    AfterFade();
    Screen().CloseButton->Click();
    Tick();
    EXPECT_TRUE(Shown(Ui().MenuScreen.Get()));
    // After one tick both screens are active: the menu returns at once, and the settings screen is
    // switched off only when its fade ends.
    EXPECT_TRUE(Shown(&Screen())) << "still fading out";
    AfterFade();
    EXPECT_FALSE(Shown(&Screen()));
    EXPECT_FLOAT_EQ(Screen().CanvasGroup->Alpha(), 0.0f);
}

TEST_F(Settings, ClosingDuringARunKeepsTheGameScreenAndDoesNotBringTheMenuBack) {
    StartLevel();
    Helper::ChangeState(World(), State::Playing);
    Tick();
    ASSERT_EQ(Runtime().State, State::Playing);
    // Opened from the game screen this time, so closing must lead back there and not to the menu.
    Ui().GameScreen->SettingsButton->Click();
    Tick();
    EXPECT_TRUE(Shown(&Screen()));
    EXPECT_TRUE(Shown(Ui().GameScreen.Get())) << "the game screen stays under the settings";
    Screen().CloseButton->Click();
    AfterFade();
    EXPECT_FALSE(Shown(&Screen()));
    EXPECT_FALSE(Shown(Ui().MenuScreen.Get())) << "the menu (and its start-bigger offer) must not come over a run";
    EXPECT_TRUE(Shown(Ui().GameScreen.Get()));
}

TEST_F(Settings, ReopeningWhileItFadesOutKeepsTheScreenOpen) {
    StartLevel();
    OpenFromMenu();
    AfterFade();
    Screen().CloseButton->Click();
    // Three ticks leave the fade-out under way when the screen is opened again. The full fade time
    // that follows outlasts what was left of it, so a leftover close would have struck by the
    // checks below.
    Tick(3);
    OpenFromMenu();
    AfterFade();
    EXPECT_TRUE(Shown(&Screen())) << "the old fade-out must not close the reopened screen";
    EXPECT_FLOAT_EQ(Screen().CanvasGroup->Alpha(), 1.0f);
}

}  // namespace
