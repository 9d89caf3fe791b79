// The debug panel in a level: its slider and level buttons, the F1 key and the menu's control,
// and the developer-only objects in both kinds of build.
#include "../game/GameFixture.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "platform/engine/DevelopmentBuild.h"
#include "platform/input/InputSource.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tools/DebugOnly.h"
#include "tools/DebugPanelSwitch.h"
#include "tools/DebugScreen.h"
#include "tools/EarthSpinScript.h"
#include "tools/EnableDepthTexture.h"
#include "tools/ExposedValueSlider.h"

namespace ToolsTest {
namespace {

using Pellwick::DebugScreen;
using Pellwick::ExposedValueSlider;

// Runs the debug panel inside the full game fixture, with the development flag on from the end of
// SetUp. Tests open a level first, then show the panel by key, by button or through Show, tick,
// and read its entries. Panel and Entries look the objects up anew on each call, so they follow
// the level that is open at that moment.
class DebugPanel : public CoreTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before going on.
        if (HasFatalFailure()) return;
        Engine::SetDevelopmentBuild(true);
    }
    void TearDown() override {
        // The flag is process-wide, so it goes back to the value this executable was built with;
        // otherwise a test that switched it would change the tests after it.
        Engine::SetDevelopmentBuild(Engine::BuiltAsDevelopment());
        GameFixture::TearDown();
    }
    // Needs a non-empty scene list, since it takes the first entry.
    void OpenFirstLevel() {
        Open(Pellwick::StaticData::Asset()->Scenes.front());
        Tick(3);
    }
    DebugScreen& Panel() {
        auto* ui = &Ui();
        auto* panel = ui->GetGameObject().GetTransform().Find("DebugScreen")->GetGameObject().GetComponent<DebugScreen>();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    /// The entries under the panel's Root, in order.
    std::vector<Engine::GameObject*> Entries() {
        std::vector<Engine::GameObject*> out;
        for (Engine::Transform* child : Panel().Root->Children()) out.push_back(&child->GetGameObject());
        return out;
    }
    /// Taps `key` (down and up) in the next frame, and ticks it.
    void Tap(Engine::Key key) {
        _tap.key = key;
        _tap.pending = true;
        // The host is given a pointer to a member of this fixture. The source stays set after the
        // tap, but feeds nothing until the next one is pending.
        HostOf().SetInputSource(&_tap);
        Tick();
    }

private:
    // Feeds one tap per request: key down and key up arrive in the same poll, and clearing pending
    // keeps later frames from repeating it. Without that, F1 would toggle the panel again on each
    // tick.
    struct TapSource final : Engine::InputSource {
        Engine::Key key = Engine::Key::F1;
        bool pending = false;
        void Poll(double, Engine::Input& input) override {
            if (!pending) return;
            input.FeedKeyDown(key);
            input.FeedKeyUp(key);
            pending = false;
        }
    } _tap;
};

TEST_F(DebugPanel, F1OpensItWithTheSliderAndOneButtonPerLevel) {
    OpenFirstLevel();
    ASSERT_FALSE(Panel().GetGameObject().ActiveSelf());
    Tap(Engine::Key::F1);
    Tick();
    ASSERT_TRUE(Panel().GetGameObject().ActiveSelf());
    const auto& scenes = Pellwick::StaticData::Asset()->Scenes;
    const auto entries = Entries();
    // One slider and one button per scene, so three scenes give four entries.
    ASSERT_EQ(entries.size(), scenes.size() + 1);
    auto* slider = entries[0]->GetComponent<ExposedValueSlider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->NameLabel->text, "ControlPercent");
    EXPECT_EQ(slider->Slider->MinValue(), 0.1f);
    EXPECT_EQ(slider->Slider->MaxValue(), 5.0f);
    EXPECT_EQ(slider->Slider->Value(), Pellwick::StaticData::Asset()->ControlPercent);
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        auto* label = entries[i + 1]->GetComponentInChildren<Engine::Ui::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "Level " + scenes[i]);
        // The slider is entry 0, so the button of scene i is entry i + 1. For i = 0 this compares
        // the first button with the slider. A smaller y is further down.
        EXPECT_LT(entries[i + 1]->GetComponent<Engine::Ui::RectTransform>()->anchoredPosition.y,
                  entries[i]->GetComponent<Engine::Ui::RectTransform>()->anchoredPosition.y)
            << "one below the other";
    }
    Tap(Engine::Key::F1);
    EXPECT_FALSE(Panel().GetGameObject().ActiveSelf()) << "F1 again closes it";
}

TEST_F(DebugPanel, WithNoScenesItShowsOnlyTheSlider) {
    // Has to come before the level is opened, so that the panel finds the list empty. The level is
    // then opened by name, as there is no first scene to take.
    Pellwick::StaticData::Asset()->Scenes.clear();
    Open("Level01");
    Tick(2);
    Panel().Show(true);
    Tick();
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0]->GetComponent<ExposedValueSlider>(), nullptr);
}

TEST_F(DebugPanel, TheSliderAtFiveSetsControlPercentAtOnceAndShowsIt) {
    OpenFirstLevel();
    Panel().Show(true);
    Tick();
    auto* entry = Entries().front()->GetComponent<ExposedValueSlider>();
    ASSERT_NE(entry, nullptr);
    entry->Slider->SetValue(5.0f);
    // No tick lies between SetValue and this check, so the change has to arrive within the call
    // itself.
    EXPECT_EQ(Pellwick::StaticData::Asset()->ControlPercent, 5.0f);
    EXPECT_EQ(entry->ValueLabel->text, "5");
    entry->Slider->SetValue(9.0f);  // beyond the range: the slider holds 5, nothing changes
    EXPECT_EQ(Pellwick::StaticData::Asset()->ControlPercent, 5.0f);
    entry->Slider->SetValue(0.8f);
    EXPECT_EQ(Pellwick::StaticData::Asset()->ControlPercent, 0.8f);
    // The label shows the short form of the number: "5" for 5.0 above and "0.8" here, without
    // trailing zeros.
    EXPECT_EQ(entry->ValueLabel->text, "0.8");
}

TEST_F(DebugPanel, ALevelButtonOpensThatLevelWithoutAnInterstitial) {
    OpenFirstLevel();
    Panel().Show(true);
    Tick();
    const auto& scenes = Pellwick::StaticData::Asset()->Scenes;
    // Guards the fixed indices below: entry 3 and scenes[2] both need at least three scenes.
    ASSERT_GE(scenes.size(), 3u);
    // The agent's call list already holds what opening the first level added, so the checks below
    // start from this size.
    const std::size_t adCallsBefore = Engine::Sdk::AdMediation::Agent().Calls().size();
    Entries()[3]->GetComponent<Engine::Ui::Button>()->Click();  // the third level
    // Levels count from zero, and entry 0 is the slider, so entry 3 is level index 2. The index
    // changes with the click, while the active scene is checked after two more frames.
    EXPECT_EQ(Pellwick::Progress::CurrentLevel(), 2);
    Tick(2);
    EXPECT_EQ(Engine::SceneManager::Instance().ActiveScene()->Name(), scenes[2]);
    const auto& calls = Engine::Sdk::AdMediation::Agent().Calls();
    for (std::size_t i = adCallsBefore; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].find("Interstitial"), std::string::npos) << calls[i];
    }
    EXPECT_GT(calls.size(), adCallsBefore) << "the banner was hidden on the way, as LoadLevel does";
}

TEST_F(DebugPanel, TheMenuControlOpensItOnlyInADevelopmentBuild) {
    OpenFirstLevel();
    Engine::GameObject& dev = Ui().MenuScreen->GetGameObject().GetTransform().Find("DevButton")->GetGameObject();
    ASSERT_TRUE(dev.ActiveInHierarchy());
    dev.GetComponent<Engine::Ui::Button>()->Click();
    EXPECT_TRUE(Panel().GetGameObject().ActiveSelf());

    Engine::SetDevelopmentBuild(false);
    // The level is opened again so that its objects go through their first frame with the flag
    // off. The button is then looked up anew instead of reusing the reference taken before.
    Open(Pellwick::StaticData::Asset()->Scenes.front());
    Tick(1);
    Engine::GameObject& releaseDev = Ui().MenuScreen->GetGameObject().GetTransform().Find("DevButton")->GetGameObject();
    EXPECT_FALSE(releaseDev.ActiveSelf()) << "a DebugOnly control";
    Tap(Engine::Key::F1);
    EXPECT_FALSE(Panel().GetGameObject().ActiveSelf()) << "F1 does nothing in a release build";
}

/// Counts its updates: a sibling of DebugOnly that must never run in a release build.
class UpdateCounter final : public Engine::Behaviour {
    ENGINE_COMPONENT(UpdateCounter)
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

// A bare runtime with one empty scene, without the game. The order of the members matters: scene
// is made through runtime, so runtime must be declared first.
struct SceneUtilities : ::testing::Test {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.Scenes().CreateScene("utilities");
    void TearDown() override { Engine::SetDevelopmentBuild(Engine::BuiltAsDevelopment()); }
};

TEST_F(SceneUtilities, DebugOnlyObjectsAreInactiveFromTheirFirstFrameInAReleaseBuild) {
    for (const bool development : {false, true}) {
        // The flag is set before the object exists, so DebugOnly sees it from the start. Each pass
        // makes its own object and counter, and one tick gives 0 updates in the release pass and 1
        // in the development pass.
        Engine::SetDevelopmentBuild(development);
        Engine::GameObject& object = scene.CreateGameObject("Cheat");
        object.AddComponent<Pellwick::DebugOnly>();
        auto& counter = object.AddComponent<UpdateCounter>();
        runtime.Tick();
        EXPECT_EQ(object.ActiveSelf(), development);
        EXPECT_EQ(counter.updates, development ? 1 : 0) << "nothing of it ran in its first frame";
    }
}

TEST_F(SceneUtilities, EarthSpinTurnsAboutTheWorldUpAxis) {
    Engine::GameObject& earth = scene.CreateGameObject("Earth");
    earth.GetTransform().SetRotation(Engine::Euler({0, 0, 30}));  // tilted: a local spin would differ
    auto& spin = earth.AddComponent<Pellwick::EarthSpinScript>();
    spin.speed = 60.0f;
    const Engine::Vector3 axisBefore = earth.GetTransform().Up();
    for (int i = 0; i < 30; ++i) runtime.Tick();  // half a second at 1/60 s
    // 60 degrees a second for 30 frames of 1/60 s makes 30 degrees. The spin stands on the left of
    // the tilt, so it turns about the world's axis; on the right it would turn about the tilted
    // one.
    const Engine::Quaternion expected = Engine::AngleAxis(30.0f, Engine::Vectors::Up) * Engine::Euler({0, 0, 30});
    const Engine::Vector3 up = earth.GetTransform().Up();
    const Engine::Vector3 want = expected * Engine::Vectors::Up;
    // Comparing the up vectors tells the two kinds of spin apart: a turn about the object's own up
    // axis would leave that vector where it was.
    EXPECT_NEAR(glm::length(up - want), 0.0f, 1e-3f);
    // A turn about the world's up axis keeps the height of the vector, here cos 30° or about
    // 0.866, while it moves sideways.
    EXPECT_NEAR(up.y, axisBefore.y, 1e-4f) << "the tilt is kept";
}

TEST_F(SceneUtilities, EnableDepthTextureAsksTheMainCameraForADepthTexture) {
    Engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    auto& camera = cameraObject.AddComponent<Engine::Camera>();
    // Makes sure the bit starts clear, so that the last check can be put down to the component.
    // Both checks mask the mode, so other bits in it do not matter.
    ASSERT_EQ(camera.depthTextureMode & Engine::Camera::kDepthTexture, 0);
    // No tick follows, so the request has to be made while the component is being added.
    scene.CreateGameObject("Depth").AddComponent<Pellwick::EnableDepthTexture>();
    EXPECT_NE(camera.depthTextureMode & Engine::Camera::kDepthTexture, 0);
}

}  // namespace
}  // namespace ToolsTest
