#pragma once
// The screen of a run: the IQ counter, the route progress and the level labels.
#include "menus/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

class GameScreen final : public Screen {
    ENGINE_COMPONENT(GameScreen)
public:
    Engine::Ref<Engine::Ui::Button> SettingsButton;
    /// "IQ {0}" of the runner whose head changed last.
    Engine::Ref<Engine::Ui::Text> IQCounter;
    /// Route progress of the player, 0..1.
    Engine::Ref<Engine::Ui::Slider> ProgressSlider;
    /// "{0}": Progress.CurrentLevel + 1 and + 2.
    Engine::Ref<Engine::Ui::Text> CurrentLevelLabel;
    Engine::Ref<Engine::Ui::Text> NextLevelLabel;

    /// Shows or hides the screen; shown, it follows the banner's height.
    void Show(bool state) override;
    /// The banner's height changed (canvas pixels); the screen keeps its layout.
    void OnBannerSizeChanged(float height);

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    /// Wires the settings button (when the screen first becomes active).
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ui::ListenerId _bannerListener = 0;
    Engine::Ui::ListenerId _settingsListener = 0;
};

}  // namespace Pellwick
