// The skin shop in a running level: its buttons and labels, buying with soft currency (price met
// exactly, short by one), buying with a video (watched, refused, failed, clicked twice), the grant
// routine's walk, choosing a received skin, and the preview camera while the shop is open.
#include "game/GameFixture.h"

#include <algorithm>
#include <cmath>

#include "core/Helper.h"
#include "menus/SkinScreen.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "services/IronSourceWrapper.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;
using Engine::Sdk::AdOutcome;
using ButtonState = SkinButton::ButtonState;

// Runs the skin shop in a live level with a known save: a test sets balance, players and current,
// and StartLevel stores them before the level opens and reads them. OpenShop then clicks through
// from the menu. Purchases by coins or by video end in the same grant routine, which walks a punch
// along the buttons, stores and wears the new skin and makes the offers clickable again;
// FinishGrant waits for that last step. The helpers read the buttons' state, marker and index back
// from the screen, and the video classes below differ only in the ad outcome set before SetUp.
class Shop : public GameFixture {
protected:
    /// Five skins (the shipped templates, repeated), so that a purchase has a real choice.
    static constexpr int kSkins = 5;

    /// Stores the player's balance, skins and current skin, then starts the level (which reads them).
    void StartLevel() {
        // The three values go in before Open, since the level takes its skin from them as it
        // starts.
        Prefs().SetInt("SoftCurrency", balance);
        Prefs().SetString("Players", players);
        Prefs().SetInt("CurrentSkin", current);
        std::vector<Engine::Ref<CharacterView>>& skins = StaticData::Asset()->Characters;
        ASSERT_GE(skins.size(), 2u);
        // A copy, because skins is a reference into the shared asset and the clear below would
        // empty a second reference too. With two shipped templates the five entries become 0, 1,
        // 0, 1, 0.
        const auto shipped = skins;
        skins.clear();
        for (int i = 0; i < kSkins; ++i) skins.push_back(shipped[static_cast<std::size_t>(i) % shipped.size()]);
        Open("CoreTestLevel");
        Tick();
        ASSERT_NE(Player(), nullptr);
        ASSERT_TRUE(Ui().SkinScreen);
    }
    SkinScreen& ShopScreen() { return *Ui().SkinScreen; }
    void OpenShop() {
        Ui().MenuScreen->SkinButton->Click();
        Tick();
    }
    // Uses at(), so a skin without a button throws instead of reading past the end.
    SkinButton& ButtonOf(int skin) { return *ShopScreen().Buttons().at(static_cast<std::size_t>(skin)); }
    std::vector<ButtonState> States() {
        std::vector<ButtonState> out;
        for (const auto& b : ShopScreen().Buttons()) out.push_back(b->State);
        return out;
    }
    // Returns a list rather than one index, so a missing marker or two markers at once fail the
    // comparison.
    std::vector<int> SelectedSkins() {
        std::vector<int> out;
        for (const auto& b : ShopScreen().Buttons()) {
            if (b->IsSelected()) out.push_back(b->Index);
        }
        return out;
    }
    bool OffersShown() { return ShopScreen().ButtonRoot->ActiveSelf(); }
    // Counts the show calls recorded by the ad agent, so it measures videos really asked of the
    // network and not clicks on the offer.
    std::size_t VideoShows() {
        const auto& calls = Engine::Sdk::AdMediation::Agent().Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "show rewarded video"));
    }
    /// Runs until the grant routine gave the offers back (at most 10 s).
    void FinishGrant() {
        // The unlock button turning clickable again marks the end of the grant. If it is clickable
        // already, the loop ends at once, so this also suits purchases that grant nothing. The
        // extra tick afterwards lets the runner be swapped.
        for (int i = 0; i < 600 && !ShopScreen().UnlockButton->Interactable(); ++i) Tick();
        Tick();
    }

    // The defaults are a player without coins who owns and wears skin 0; a test changes them
    // before StartLevel, as later changes are not stored.
    std::int32_t balance = 0;
    std::string players = "0;";
    std::int32_t current = 0;
};

TEST_F(Shop, ShowsABalanceAPriceAndEverySkinWithItsLockAndMarker) {
    balance = 1234;
    players = "0;3;";
    current = 3;
    StartLevel();
    OpenShop();
    EXPECT_TRUE(ShopScreen().GetGameObject().ActiveSelf());
    EXPECT_TRUE(Ui().MenuScreen->GetGameObject().ActiveSelf()) << "the menu stays underneath";
    EXPECT_EQ(ShopScreen().Amount->text, "<sprite=0>1234");
    EXPECT_EQ(ShopScreen().Price->text, "<sprite=0>300");
    ASSERT_EQ(ShopScreen().Buttons().size(), static_cast<std::size_t>(kSkins));
    for (int i = 0; i < kSkins; ++i) EXPECT_EQ(ButtonOf(i).Index, i);
    // "0;3;" unlocks entries 0 and 3 and leaves 1, 2 and 4 locked.
    EXPECT_EQ(States(), (std::vector<ButtonState>{ButtonState::Unlocked, ButtonState::Locked, ButtonState::Locked,
                                                  ButtonState::Unlocked, ButtonState::Locked}));
    EXPECT_TRUE(ButtonOf(0).UnlockedRoot->ActiveSelf());
    EXPECT_FALSE(ButtonOf(0).LockedRoot->ActiveSelf());
    EXPECT_FALSE(ButtonOf(1).UnlockedRoot->ActiveSelf());
    EXPECT_TRUE(ButtonOf(1).LockedRoot->ActiveSelf());
    EXPECT_EQ(SelectedSkins(), std::vector<int>{3});
    EXPECT_TRUE(OffersShown());
    // Every button shows its own skin's icon, one cell of the icon atlas each.
    ASSERT_EQ(ShopScreen().Icons().size(), static_cast<std::size_t>(kSkins));
    for (int i = 0; i < kSkins; ++i) {
        // Stops the test before the index below would read from an empty list.
        ASSERT_FALSE(ButtonOf(i).Icon.empty());
        EXPECT_EQ(ButtonOf(i).Icon[0]->sprite, ShopScreen().Icons()[static_cast<std::size_t>(i)]);
    }
    // Shown again, the same buttons are refreshed, not made twice.
    ShopScreen().BackButton->Click();
    OpenShop();
    // Still five: a second set of buttons would make it ten.
    EXPECT_EQ(ShopScreen().Buttons().size(), static_cast<std::size_t>(kSkins));
}

TEST_F(Shop, ThePreviewCameraIsShownWhileTheShopIsOpenBlendingFromAndBackToTheRunCamera) {
    StartLevel();
    Engine::CameraBrain* brain = Engine::CameraBrain::Live().front();
    // Half a second is about 30 ticks, so the blend is still running just after the shop opens and
    // over after the 40 ticks below.
    brain->BlendTime = 0.5f;
    Engine::GameObject* preview = Runtime().Preview.Get();
    ASSERT_NE(preview, nullptr);
    // Remembered so that the end of the test can check that the very same camera takes over again.
    const Engine::VirtualCamera* run = brain->ActiveCamera();
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(preview->ActiveSelf());
    OpenShop();
    EXPECT_TRUE(preview->ActiveSelf());
    Tick();
    EXPECT_EQ(brain->ActiveCamera(), preview->GetComponentInChildren<Engine::VirtualCamera>());
    EXPECT_TRUE(brain->IsBlending());
    Tick(40);
    EXPECT_FALSE(brain->IsBlending());
    ShopScreen().BackButton->Click();
    Tick();
    EXPECT_FALSE(preview->ActiveSelf());
    EXPECT_FALSE(ShopScreen().GetGameObject().ActiveSelf());
    EXPECT_TRUE(Ui().MenuScreen->GetGameObject().ActiveSelf());
    EXPECT_EQ(brain->ActiveCamera(), run);
    EXPECT_TRUE(brain->IsBlending());
}

TEST_F(Shop, APriceExactlyMetBuysARandomFreeSkinWalkingThePunchUpToIt) {
    // The price is 300, so this balance sits on the boundary and must end at exactly 0.
    balance = 300;
    players = "0;3;";
    StartLevel();
    OpenShop();
    const CharacterView* before = Player();
    ShopScreen().UnlockButton->Click();
    // Checked before any tick: the coins leave and both offers lock within the click, so a second
    // click cannot pay twice during the walk.
    EXPECT_EQ(Progress::SoftCurrency(), 0);
    EXPECT_EQ(ShopScreen().Amount->text, "<sprite=0>0");
    EXPECT_FALSE(ShopScreen().UnlockButton->Interactable());
    EXPECT_FALSE(ShopScreen().BuyButton->Interactable());

    // The first frame each button's scale leaves 1: the walk, one punch after the other.
    std::vector<int> punchedAt(kSkins, -1);
    int frame = 0;
    // Waits for the same end as FinishGrant, but written out here because the button scales have
    // to be sampled after each tick.
    for (; frame < 600 && !ShopScreen().UnlockButton->Interactable(); ++frame) {
        Tick();
        for (int i = 0; i < kSkins; ++i) {
            const Engine::Vector3 scale = ButtonOf(i).GetTransform().LocalScale();
            // Only the first change is kept, as -1 means not punched yet; the small margin ignores
            // rounding in the scale.
            if (punchedAt[static_cast<std::size_t>(i)] < 0 && std::fabs(scale.x - 1.0f) > 1e-3f) punchedAt[static_cast<std::size_t>(i)] = frame;
        }
    }
    Tick();
    const std::int32_t skin = Progress::CurrentSkin();
    // The pick is random, so the test accepts each skin not yet owned: 0 and 3 are taken, which
    // leaves 1, 2 and 4.
    EXPECT_TRUE(skin == 1 || skin == 2 || skin == 4) << skin;
    const std::vector<std::int32_t>& received = Progress::Players().ReceivedSkins;
    // The new skin goes at the end and the list is not sorted: picking 1 gives 0, 3, 1.
    EXPECT_EQ(received, (std::vector<std::int32_t>{0, 3, skin}));
    EXPECT_EQ(Prefs().GetString("Players", ""), "0;3;" + std::to_string(skin) + ";");
    // The punch duration in ticks at 60 a second; a quarter of a second, for example, would be 15.
    const int punchFrames = static_cast<int>(std::lround(ButtonOf(0).PunchParameters.Duration * 60.0f));
    for (int i = 0; i < kSkins; ++i) {
        // The walk ends on the picked button. With skin 2 picked, buttons 0, 1 and 2 have a frame
        // number, while 3 and 4 keep -1.
        if (i > skin) {
            EXPECT_EQ(punchedAt[static_cast<std::size_t>(i)], -1) << "button " << i << " lies past the picked one";
            continue;
        }
        // Owned skins are not skipped: when 4 is picked, button 3 is punched on the way although
        // its skin was already received.
        ASSERT_GE(punchedAt[static_cast<std::size_t>(i)], 0) << "button " << i << " was not punched";
        if (i > 0) {
            // Consecutive punches start one punch length apart; two ticks either way allow for
            // frame rounding.
            EXPECT_NEAR(punchedAt[static_cast<std::size_t>(i)] - punchedAt[static_cast<std::size_t>(i - 1)], punchFrames, 2)
                << "button " << i << " waits for the punch before it";
        }
    }
    // Granted and worn: the runner is swapped for the new skin, the marker follows it.
    ASSERT_NE(Player(), nullptr);
    EXPECT_NE(Player(), before);
    EXPECT_EQ(Player()->CharacterIndex, skin);
    EXPECT_EQ(SelectedSkins(), std::vector<int>{skin});
    EXPECT_EQ(ButtonOf(skin).State, ButtonState::Unlocked);
    EXPECT_TRUE(ShopScreen().UnlockButton->Interactable());
    EXPECT_TRUE(ShopScreen().BuyButton->Interactable());
    EXPECT_TRUE(OffersShown()) << "two skins are still to be had";
    const auto played = Sound().Played();
    EXPECT_NE(std::find(played.begin(), played.end(), "SkinGranted"), played.end());
}

TEST_F(Shop, APriceShortByOneBuysNothing) {
    balance = 299;
    StartLevel();
    OpenShop();
    const CharacterView* before = Player();
    ShopScreen().UnlockButton->Click();
    // Two seconds of ticks, so that a grant starting late would be seen as well.
    Tick(120);
    EXPECT_EQ(Progress::SoftCurrency(), 299);
    EXPECT_EQ(Progress::Players().ReceivedSkins, std::vector<std::int32_t>{0});
    EXPECT_EQ(Player(), before);
    EXPECT_TRUE(ShopScreen().UnlockButton->Interactable());
}

TEST_F(Shop, ALockedSkinOrTheSkinInUseClickedChangesNothing) {
    players = "0;2;";
    StartLevel();
    OpenShop();
    const CharacterView* before = Player();
    // With "0;2;" stored and 0 worn, skin 1 is locked and skin 0 is in use. Both clicks have to be
    // ignored, for different reasons.
    for (int skin : {1, 0}) {  // locked, then the one in use
        ButtonOf(skin).Button->Click();
        Tick(2);
        EXPECT_EQ(Progress::CurrentSkin(), 0);
        EXPECT_EQ(Player(), before) << "skin " << skin << " spawned a runner";
        // Checks for a waiting spawn request too, which the unchanged player alone would not
        // reveal.
        EXPECT_EQ(World().Count<SpawnCharacterEvent>(), 0u);
        EXPECT_EQ(SelectedSkins(), std::vector<int>{0});
    }
    // A received skin not in use is worn at once.
    ButtonOf(2).Button->Click();
    // The stored skin and the marker change within the click; the runner itself is replaced on the
    // next tick, so it is checked after that.
    EXPECT_EQ(Progress::CurrentSkin(), 2);
    EXPECT_EQ(SelectedSkins(), std::vector<int>{2});
    Tick();
    ASSERT_NE(Player(), nullptr);
    EXPECT_NE(Player(), before);
    EXPECT_EQ(Player()->CharacterIndex, 2);
}

TEST_F(Shop, TheLastSkinReceivedHidesTheOffers) {
    balance = 1000;
    // Only skin 4 is left, so the random pick has a single possible result and the test can name
    // it.
    players = "0;1;2;3;";
    StartLevel();
    OpenShop();
    EXPECT_TRUE(OffersShown());
    ShopScreen().UnlockButton->Click();
    FinishGrant();
    EXPECT_EQ(Progress::CurrentSkin(), 4) << "the only free skin";
    // One price of 300 taken from 1000.
    EXPECT_EQ(Progress::SoftCurrency(), 700);
    EXPECT_FALSE(OffersShown());
    // Back on the menu, its balance is the one after the purchase.
    ShopScreen().BackButton->Click();
    EXPECT_EQ(Ui().MenuScreen->MoneyLabel->text, "<sprite=0>700");
    // Shown again, the shop still hides them.
    OpenShop();
    EXPECT_FALSE(OffersShown());
}

// Repeats the shop's video purchase for each ad outcome, with the outcome in place before the base
// SetUp.
class ShopVideo : public Shop, public ::testing::WithParamInterface<AdOutcome> {
protected:
    void SetUp() override {
        adOutcome = GetParam();
        Shop::SetUp();
    }
    void WaitForVideo() {
        // Gives up after 120 ticks without failing, because the test must still click the offer
        // when the network has no video.
        for (int i = 0; i < 120 && !Wrapper().HasRewarded(); ++i) Tick();
    }
    Wrappers::IronSourceWrapper& Wrapper() { return *Engine::Service<Wrappers::IronSourceWrapper>::Get(); }
};

TEST_P(ShopVideo, GrantsOnlyForAWatchedVideoAndIsReadyForTheNextOffer) {
    StartLevel();
    WaitForVideo();
    OpenShop();
    ShopScreen().BuyButton->Click();
    // The request is marked as under way inside the click, before any tick, whichever outcome
    // follows.
    EXPECT_TRUE(ShopScreen().Buying());
    // Lets the network's answer arrive first. FinishGrant returns early while the unlock button is
    // clickable, so calling it straight away could miss a grant that had not begun.
    Tick(5);
    FinishGrant();
    EXPECT_FALSE(ShopScreen().Buying()) << "the answer clears the request";
    if (GetParam() == AdOutcome::Instant) {
        // The save starts with skin 0 alone, so two entries mean exactly one new skin.
        EXPECT_EQ(Progress::Players().ReceivedSkins.size(), 2u);
        EXPECT_NE(Progress::CurrentSkin(), 0);
    } else {
        EXPECT_EQ(Progress::Players().ReceivedSkins, std::vector<std::int32_t>{0});
        EXPECT_EQ(Progress::CurrentSkin(), 0);
    }
    EXPECT_EQ(Progress::SoftCurrency(), 0) << "a video costs no coins";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ShopVideo, ::testing::Values(AdOutcome::Instant, AdOutcome::NoFill, AdOutcome::Fail),
                         [](const auto& info) { return std::string(Engine::Sdk::ToString(info.param)); });

class ShopVideoPlaying : public Shop {
protected:
    void SetUp() override {
        // Unlike Instant, this outcome keeps the video running over many ticks, which leaves time
        // to click the offer again while it plays.
        adOutcome = AdOutcome::Fill;
        Shop::SetUp();
    }
};

TEST_F(ShopVideoPlaying, ADoubleClickOnTheVideoOfferRequestsOneVideo) {
    StartLevel();
    Wrappers::IronSourceWrapper& ads = *Engine::Service<Wrappers::IronSourceWrapper>::Get();
    for (int i = 0; i < 240 && !ads.HasRewarded(); ++i) Tick();
    // Without a ready video the clicks below would prove nothing about a double request, so the
    // test stops here.
    ASSERT_TRUE(ads.HasRewarded());
    OpenShop();
    ShopScreen().BuyButton->Click();
    Tick();
    // One repeat comes a tick after the first click and another 30 ticks later, to cover both the
    // start of the request and the running video.
    ShopScreen().BuyButton->Click();
    Tick(30);
    ShopScreen().BuyButton->Click();
    EXPECT_EQ(VideoShows(), 1u);
    EXPECT_TRUE(ShopScreen().Buying()) << "the later clicks must not end the request under way";
    // A second request could be turned down before it reaches the network and so not raise the
    // count of shows; the event log would still give it away.
    for (const std::string& line : EventLines()) {
        EXPECT_EQ(line.find("Rewarded video is not ready"), std::string::npos) << "a second video was asked for: " << line;
    }
    // Watched to its reward (the network's video lasts a few seconds), then closed.
    for (int i = 0; i < 60 * 15 && !Engine::Sdk::AdMediation::Agent().RewardGranted(); ++i) Tick();
    // The wait above ends after 15 seconds at the latest, so a reward that never comes fails here
    // instead of hanging the test.
    ASSERT_TRUE(Engine::Sdk::AdMediation::Agent().RewardGranted());
    // The reward is reached before the video is closed, and the grant is checked only after both.
    Engine::Sdk::AdMediation::Agent().PressClose();
    Tick(5);
    FinishGrant();
    EXPECT_EQ(VideoShows(), 1u);
    EXPECT_EQ(Progress::Players().ReceivedSkins.size(), 2u) << "one video, one skin";
    EXPECT_FALSE(ShopScreen().Buying());
}

}  // namespace
