#pragma once
// The settings: the sound switch (Progress.MusicOn, applied to the master volume at once) and the
// vibration switch (Progress.VibrationOn), faded in and out, closed with its close button.
#include "menus/Screen.h"
#include "menus/SwitchToggle.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

class SettingsScreen final : public Screen {
    ENGINE_COMPONENT(SettingsScreen)
public:
    Engine::Ref<SwitchToggle> SoundButton;
    Engine::Ref<SwitchToggle> VibrateButton;
    Engine::Ref<Engine::Ui::CanvasGroup> CanvasGroup;
    /// Closes the screen (Show(false)).
    Engine::Ref<Engine::Ui::Button> CloseButton;

    /// Shown: the switches take the stored values and the screen fades in over StaticData.FadeTime.
    /// Hidden: the screen fades out and deactivates; the menu comes back when no run is under way.
    void Show(bool state) override;

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ui::ListenerId _soundListener = 0;
    Engine::Ui::ListenerId _vibrateListener = 0;
    Engine::Ui::ListenerId _closeListener = 0;
};

}  // namespace Pellwick
