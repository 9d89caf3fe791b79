// The UI inside the frame loop: input is polled, the event system routes it, and only then do
// behaviours update, so a click and the pointer-over test are current in the same frame.
#include <gtest/gtest.h>

#include <map>

#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace Engine::Ui {

namespace {

// What a gameplay behaviour sees each frame: the clicks so far and whether a press this frame was
// on the UI, as the run-start check asks.
class Watcher : public Behaviour {
    ENGINE_COMPONENT(Watcher)
public:
    const int* clicks = nullptr;
    std::map<std::uint64_t, int> clicksSeen;
    std::map<std::uint64_t, bool> pressOverUi;

protected:
    void Update() override {
        clicksSeen[Time::FrameCount()] = *clicks;
        EventSystem* events = EventSystem::Current();
        if (events && Input::Instance().PointerPressed()) {
            pressOverUi[Time::FrameCount()] = events->IsPointerOverGameObject(kFirstTouchPointerId) ||
                                              events->IsPointerOverGameObject(kMousePointerId);
        }
    }
};

TEST(UiFrame, ClicksAndThePointerTestAreCurrentBeforeBehavioursUpdate) {
    Screen::SetSize(540, 960);
    Runtime runtime;
    Input input;
    // Frame times are 1/60 s: frame n starts at (n - 1) / 60.
    ScriptedInput script({{0.0, ScriptedAction::Down, 0.5f, 0.5f, 1},    // frame 1: on the button
                          {0.02, ScriptedAction::Up, 0.5f, 0.5f, 2},     // frame 3: click
                          {0.055, ScriptedAction::Down, 0.5f, 0.1f, 3},  // frame 5: on the play area
                          {0.06, ScriptedAction::Up, 0.5f, 0.1f, 4}});   // frame 5
    input.SetSource(&script);
    runtime.SetInputHook(&input);
    UiSystem ui;
    ui.Install(runtime, nullptr);

    Scene& scene = runtime.Scenes().CreateScene("ui");
    scene.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& buttonObject = scene.CreateGameObject("Button", &canvas.GetTransform());
    buttonObject.AddComponent<RectTransform>().sizeDelta = {400, 200};
    buttonObject.AddComponent<Image>();
    int clicks = 0;
    std::uint64_t clickFrame = 0;
    buttonObject.AddComponent<Button>().onClick.AddListener([&] {
        ++clicks;
        clickFrame = Time::FrameCount();
    });
    Watcher& watcher = scene.CreateGameObject("Watcher").AddComponent<Watcher>();
    watcher.clicks = &clicks;

    runtime.Run(6);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clickFrame, 3u);
    EXPECT_EQ(watcher.clicksSeen[3], 1);
    EXPECT_EQ(watcher.clicksSeen[2], 0);
    EXPECT_EQ(watcher.pressOverUi, (std::map<std::uint64_t, bool>{{1, true}, {5, false}}));

    // Without the UI hook nothing is routed.
    ui.Uninstall();
    runtime.Run(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace

}  // namespace Engine::Ui
