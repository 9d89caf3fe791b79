/*
 * Shows the settings and writes each switch's change straight to Progress; the sound switch also
 * sets the master volume. Show(true) activates the object, loads the stored values and fades in,
 * while Show(false) brings the menu back if no run is under way and deactivates the object once
 * the fade-out completes. Both fades go through FadeGroup and act on the same canvas group.
 */
#include "menus/SettingsScreen.h"

#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "menus/UI.h"
#include "platform/engine/MasterVolume.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Service.h"
#include "platform/tween/TweenManager.h"

namespace Pellwick {

namespace {

// Without StaticData the fade gets a duration of 0.
float SettingsFadeTime() {
    const StaticData* data = Engine::Service<StaticData>::Get();
    return data ? data->FadeTime : 0.0f;
}

void FadeGroup(Engine::Ui::CanvasGroup& group, float to, std::function<void()> done) {
    // Ends a fade still running on this group; otherwise reopening or closing the screen mid-fade
    // would leave two tweens writing the same alpha.
    Engine::TweenManager::Instance().Kill(group);
    Engine::Tween& fade = Engine::Tweens::Float(
        group, [&group] { return group.Alpha(); }, [&group](float a) { group.SetAlpha(a); }, to, SettingsFadeTime());
    if (done) fade.OnComplete(std::move(done));
}

}  // namespace

void SettingsScreen::DescribeFields(Engine::FieldVisitor& v) {
    v("SoundButton", SoundButton);
    v("VibrateButton", VibrateButton);
    v("CanvasGroup", CanvasGroup);
    v("CloseButton", CloseButton);
}

void SettingsScreen::Awake() {
    // Awake runs when the screen first becomes active, which is when its listeners are added.
    if (SoundButton) {
        _soundListener = SoundButton->onValueChanged.AddListener([](bool on) {
            Progress::SetMusicOn(on);
            Engine::SetMasterVolume(on ? 1.0f : 0.0f);
        });
    }
    if (VibrateButton) _vibrateListener = VibrateButton->onValueChanged.AddListener([](bool on) { Progress::SetVibrationOn(on); });
    Engine::Ref<SettingsScreen> self(this);
    if (CloseButton) {
        _closeListener = CloseButton->onClick.AddListener([self] {
            if (SettingsScreen* screen = self.Get()) screen->Show(false);
        });
    }
}

void SettingsScreen::OnDestroy() {
    if (SoundButton) SoundButton->onValueChanged.RemoveListener(_soundListener);
    if (VibrateButton) VibrateButton->onValueChanged.RemoveListener(_vibrateListener);
    if (CloseButton) CloseButton->onClick.RemoveListener(_closeListener);
}

void SettingsScreen::Show(bool state) {
    Engine::Ref<Engine::GameObject> object(&GetGameObject());
    if (state) {
        // Activated before the switches are set: on the first showing this lets Awake add the
        // listeners first.
        GetGameObject().SetActive(true);
        if (VibrateButton) VibrateButton->SetIsOn(Progress::VibrationOn());
        if (SoundButton) SoundButton->SetIsOn(Progress::MusicOn());
        if (CanvasGroup) {
            CanvasGroup->SetAlpha(0.0f);
            FadeGroup(*CanvasGroup, 1.0f, nullptr);
        }
        return;
    }
    // Back to the menu only before a run: during one, the menu (and its start-bigger offer) must
    // not come over the game screen.
    const RuntimeData* run = Engine::Service<RuntimeData>::Get();
    // No RuntimeData counts as no run, so the menu comes back then too.
    if (!run || run->State == State::None) {
        if (UI* ui = Engine::Service<UI>::Get(); ui && ui->MenuScreen) ui->MenuScreen->Show(true);
    }
    if (!CanvasGroup) {
        GetGameObject().SetActive(false);
        return;
    }
    // The object stays active until the fade ends, or the fade-out would not be seen. The callback
    // holds a reference to the object and checks it, since the object may be destroyed meanwhile.
    // No starting alpha is set, so closing at 0.4 fades from 0.4.
    FadeGroup(*CanvasGroup, 0.0f, [object] {
        if (Engine::GameObject* go = object.Get()) go->SetActive(false);
    });
}

}  // namespace Pellwick
