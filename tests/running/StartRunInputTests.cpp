// Starting the run: a press on the play area in state None requests Playing; everything else
// (another state, no event system, a held finger, a press on a screen element) requests nothing.
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "running/StartRunInputSystem.h"
#include "RunningFixture.h"

namespace RunningTests {
namespace {

using Pellwick::ChangeStateEvent;
using Pellwick::State;

// Canvas units are half a pixel on the 540 x 960 test screen: the panel covers pixel rows 730-930.
constexpr Vector2 kOnPanel{270, 850};
constexpr Vector2 kOnPlayArea{270, 300};

struct PressCase {
    const char* name;
    State state;
    bool eventSystem;
    bool pressedThisFrame;  // false: the finger went down a frame earlier and is held
    Vector2 pixel;
    bool requestsPlaying;
};

class StartRunInput : public RunningScene, public ::testing::WithParamInterface<PressCase> {
protected:
    void MakeScreens(bool withEventSystem) {
        Engine::GameObject& canvasObject = scene.CreateGameObject("Canvas");
        canvasObject.AddComponent<Engine::Ui::Canvas>();
        Engine::GameObject& panel = scene.CreateGameObject("Panel", &canvasObject.GetTransform());
        auto& rect = panel.AddComponent<Engine::Ui::RectTransform>();
        rect.anchoredPosition = {0, 700};
        rect.sizeDelta = {1080, 400};
        panel.AddComponent<Engine::Ui::Image>();
        if (withEventSystem) scene.CreateGameObject("EventSystem").AddComponent<Engine::Ui::EventSystem>();
    }

    std::uint32_t PlayingRequests() {
        std::uint32_t count = 0;
        Engine::Ecs::Filter<Engine::Ecs::Inc<ChangeStateEvent>> events(*world);
        for (Engine::Ecs::Entity e : events) count += events.Get<ChangeStateEvent>(e).NewState == State::Playing ? 1 : 0;
        return count;
    }
};

TEST_P(StartRunInput, RequestsPlayingOnlyForAFreshPressOnThePlayAreaInStateNone) {
    const PressCase& c = GetParam();
    MakeScreens(c.eventSystem);
    Build<Pellwick::StartRunInputSystem>();
    runtimeData.State = c.state;

    pointer.Down(c.pixel);
    if (!c.pressedThisFrame) {
        runtimeData.State = State::Playing;  // the press itself falls in a frame that ignores it
        Frame();
        runtimeData.State = c.state;
    }
    Frame();

    EXPECT_EQ(PlayingRequests(), c.requestsPlaying ? 1u : 0u);
    Frame();  // still held: no second request
    EXPECT_EQ(PlayingRequests(), c.requestsPlaying ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartRunInput,
    ::testing::Values(PressCase{"PressOnPlayArea", State::None, true, true, kOnPlayArea, true},
                      PressCase{"PressWhilePlaying", State::Playing, true, true, kOnPlayArea, false},
                      PressCase{"PressAfterWin", State::Win, true, true, kOnPlayArea, false},
                      PressCase{"NoEventSystem", State::None, false, true, kOnPlayArea, false},
                      PressCase{"HeldNotPressed", State::None, true, false, kOnPlayArea, false},
                      PressCase{"PressOnScreenElement", State::None, true, true, kOnPanel, false}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace RunningTests
