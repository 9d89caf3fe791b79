#pragma once
// The menu shown before a run: balance, level number and the buttons to the settings, the skin
// shop and the start-bigger offer.
#include "menus/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

class MenuScreen final : public Screen {
    ENGINE_COMPONENT(MenuScreen)
public:
    Engine::Ref<Engine::Ui::Button> SettingsButton;
    Engine::Ref<Engine::Ui::Button> SkinButton;
    /// Soft-currency balance, "<sprite=0>{0}".
    Engine::Ref<Engine::Ui::Text> MoneyLabel;
    /// Level number, "LVL. {0}".
    Engine::Ref<Engine::Ui::Text> LevelLabel;
    Engine::Ref<Engine::Ui::Button> StartBiggerButton;

    /// Shows or hides the menu; shown, it writes the balance and the level and follows the banner's height.
    void Show(bool state) override;
    /// The banner's height changed (canvas pixels); the menu keeps its layout.
    void OnBannerSizeChanged(float height);

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    /// Wires the buttons (when the menu first becomes active).
    void Awake() override;
    void OnDestroy() override;

private:
    /// Watched to the end: the run starts with StaticData.StartBiggerBonus more IQ. Otherwise the
    /// menu stays as it was. The button rests while the video is under way.
    void OfferStartBigger();

    Engine::Ui::ListenerId _bannerListener = 0;
    Engine::Ui::ListenerId _settingsListener = 0;
    Engine::Ui::ListenerId _skinListener = 0;
    Engine::Ui::ListenerId _startBiggerListener = 0;
};

}  // namespace Pellwick
