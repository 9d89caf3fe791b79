// The two rewarded offers of the screens with the stand-in ad network forced to grant, refuse (no
// video) or fail: the start-bigger offer on the menu and the tripled award on the win screen.
#include "game/GameFixture.h"

#include "core/Helper.h"
#include "core/SceneData.h"
#include "obstacles/final/FinalStage.h"
#include "services/IronSourceWrapper.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;
using Engine::Sdk::AdOutcome;

// Puts each rewarded offer through every listed ad outcome. The outcome is the test parameter:
// SetUp hands it to the fixture, StartLevel opens the level and ticks until a video is ready or
// the wait runs out, and the test clicks the offer's button and branches on Watched(). Only
// Instant counts as watched; after NoFill or Fail the balance, the player's value and the open
// screen must be unchanged and the button usable again. The award test first plays through to the
// win screen with Win(), which builds on the same start.
std::string Name(AdOutcome outcome) { return Engine::Sdk::ToString(outcome); }

class Offer : public GameFixture, public ::testing::WithParamInterface<AdOutcome> {
protected:
    void SetUp() override {
        // Assigned before the base SetUp runs, so the outcome is in place for whatever that set-up
        // builds.
        adOutcome = GetParam();
        GameFixture::SetUp();
    }
    void StartLevel() {
        Open("CoreTestLevel");
        Tick();
        ASSERT_NE(Player(), nullptr);
        // A video, when the network has one, is ready within the first seconds.
        auto* ads = Engine::Service<Wrappers::IronSourceWrapper>::Get();
        ASSERT_NE(ads, nullptr);
        // Bounded, because an outcome without a video may never report one: at most 240 ticks,
        // four seconds at 60 a second. Running out is no failure here, since the refused cases
        // have to go on to the click as well.
        for (int i = 0; i < 240 && !ads->HasRewarded(); ++i) Tick();
    }
    bool Watched() const { return GetParam() == AdOutcome::Instant; }
    // An entity without a Taken component reads as 0, so the value can be compared before and
    // after the click either way.
    float IQ() { return World().Has<Taken>(PlayerEntity()) ? World().Get<Taken>(PlayerEntity()).value : 0.0f; }
    bool Shown(const Screen* screen) const { return screen->GetGameObject().ActiveSelf(); }
};

using StartBigger = Offer;

TEST_P(StartBigger, AWatchedVideoStartsTheRunWithTheBonusAndAnyOtherEndLeavesTheMenu) {
    StartLevel();
    const float before = IQ();
    MenuScreen& menu = *Ui().MenuScreen;
    ASSERT_TRUE(menu.StartBiggerButton->GetGameObject().ActiveSelf()) << "the offer is shown now that it works";
    menu.StartBiggerButton->Click();
    EXPECT_FALSE(menu.StartBiggerButton->Interactable()) << "one video at a time";
    Tick(10);
    if (Watched()) {
        EXPECT_EQ(Runtime().State, State::Playing);
        EXPECT_FLOAT_EQ(IQ(), before + static_cast<float>(StaticData::Asset()->StartBiggerBonus));
        EXPECT_EQ(Ui().GameScreen->IQCounter->text, "IQ " + std::to_string(static_cast<int>(before) + StaticData::Asset()->StartBiggerBonus));
        EXPECT_FALSE(Shown(&menu));
        EXPECT_TRUE(Shown(Ui().GameScreen.Get()));
    } else {
        EXPECT_EQ(Runtime().State, State::None);
        EXPECT_FLOAT_EQ(IQ(), before);
        EXPECT_TRUE(Shown(&menu));
        EXPECT_TRUE(menu.StartBiggerButton->Interactable()) << "offered again";
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StartBigger, ::testing::Values(AdOutcome::Instant, AdOutcome::NoFill, AdOutcome::Fail),
                         [](const auto& info) { return Name(info.param); });

class TripledAward : public Offer {
protected:
    void SeedPreferences(Engine::Preferences& prefs) override { prefs.SetInt("SoftCurrency", kBefore); }
    void Win() {
        // The same level listed twice gives the win a next level to go to.
        StaticData::Asset()->Scenes = {"CoreTestLevel", "CoreTestLevel"};
        StartLevel();
        // The scene data is fetched only after StartLevel, since it belongs to the opened level.
        ResultView* result = Engine::Service<SceneData>::Get()->FinalStage->MeterBoard->Results[1].Get();
        result->ResultStat.Money = 40;
        // Set before the change to Win, because the award paid on the next tick comes from this
        // result: 17 + 40 = 57.
        Runtime().WinCategoryResultView = result;
        Helper::ChangeState(World(), State::Win);
        Tick();
        ASSERT_EQ(Runtime().State, State::Win);
        ASSERT_EQ(Progress::SoftCurrency(), kBefore + 40) << "the win pays the award once";
    }
    static constexpr std::int32_t kBefore = 17;
};

TEST_P(TripledAward, AWatchedVideoPaysThreeTimesInAllAndGoesOnWithoutAnInterstitial) {
    Win();
    WinScreen& win = *Ui().WinScreen;
    ASSERT_TRUE(win.X3Button->GetGameObject().ActiveSelf()) << "the offer is shown now that it works";
    EXPECT_EQ(win.AwardX3Label->text, "<sprite=0><sprite name=money>120");
    // Capturing starts after Win(), so the first load of CoreTestLevel is not in the counts below.
    Engine::Log::Capture log;
    win.X3Button->Click();
    EXPECT_FALSE(win.X3Button->Interactable()) << "one video at a time";
    Tick(10);
    if (Watched()) {
        // The win has already paid 40, so the video adds the other 80: 17 + 40 + 80 = 137.
        EXPECT_EQ(Progress::SoftCurrency(), kBefore + 120);
        EXPECT_EQ(log.Count("loading scene CoreTestLevel"), 1u) << "the next level";
        EXPECT_EQ(log.Count("Interstitial timer"), 0u) << "no interstitial was asked for";
        // The next level's menu shows the new balance and level.
        Tick();
        EXPECT_EQ(Ui().MenuScreen->MoneyLabel->text, "<sprite=0>" + std::to_string(kBefore + 120));
        EXPECT_EQ(Ui().MenuScreen->LevelLabel->text, "LVL. 2");
    } else {
        EXPECT_EQ(Progress::SoftCurrency(), kBefore + 40);
        EXPECT_EQ(log.Count("loading scene"), 0u);
        EXPECT_TRUE(Shown(&win));
        EXPECT_TRUE(win.X3Button->Interactable());
        // The plain way on stays, with its interstitial check.
        win.NextLevel->Click();
        EXPECT_EQ(log.Count("Interstitial timer"), 1u);
        // No tick has run since the click, so the load is still pending rather than done.
        EXPECT_EQ(Engine().PendingSceneLoad(), "CoreTestLevel");
    }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, TripledAward, ::testing::Values(AdOutcome::Instant, AdOutcome::NoFill, AdOutcome::Fail),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
