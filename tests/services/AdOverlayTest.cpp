// The full-screen ad in a running level, pressed as a player presses: presses on the ad do not
// reach the game, its close control works only once offered, and after the ad the same press
// starts the run.
#include "game/GameFixture.h"
#include "platform/input/ScriptedInput.h"
#include "services/IronSourceWrapper.h"

namespace {

using Engine::Sdk::AdMediation;
using Engine::Sdk::FullScreenAd;

class AdOverlayPresses : public CoreTest::GameFixture {};

TEST_F(AdOverlayPresses, TakeEveryPressUntilTheCloseControlEndsTheAd) {
    Engine::Sdk::AdSettings network = AdMediation::Agent().Settings();
    network.interstitialSeconds = 2;
    AdMediation::Agent().Configure(network);
    // Fractions of the screen from the top left: the play area, and the close control's place.
    Engine::InputScript script = Engine::ParseInputScript(R"(
        1.60 down 0.50 0.60
        1.70 up   0.50 0.60
        2.00 down 0.907 0.0495
        2.10 up   0.907 0.0495
        3.60 down 0.907 0.0495
        3.70 up   0.907 0.0495
        4.50 down 0.50 0.60
        4.60 up   0.50 0.60
    )",
                                                          "presses");
    ASSERT_TRUE(script.Ok()) << script.error;
    Engine::ScriptedInput presses(std::move(script.events));
    InputOf().SetSource(&presses);
    Engine::Log::Capture log;
    Open("Level01");
    Tick(80);  // 1.33 s: an interstitial is ready
    auto* ads = Engine::Service<Pellwick::Wrappers::IronSourceWrapper>::Get();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(AdMediation::Agent().IsInterstitialReady());
    ads->ShowInterstitial();

    Tick(100);  // 3.0 s: a press on the play area and one where the close control will be
    EXPECT_EQ(AdMediation::Agent().Showing(), FullScreenAd::Interstitial) << "the close control was not offered yet";
    EXPECT_FALSE(log.Contains("new state: Playing")) << "the press on the ad reached the game";
    Tick(60);  // 4.0 s: the close control pressed
    EXPECT_EQ(AdMediation::Agent().Showing(), FullScreenAd::None);
    EXPECT_FALSE(log.Contains("new state: Playing")) << "the press on the close control reached the game";
    Tick(60);  // 5.0 s: the play area pressed again
    EXPECT_TRUE(log.Contains("new state: Playing"));
    InputOf().SetSource(nullptr);
}

}  // namespace
