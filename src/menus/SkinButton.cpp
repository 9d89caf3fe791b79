/*
 * Drives one skin's button in the shop: it passes clicks on through Clicked and shows the locked,
 * selected and punch looks it is told to. It decides nothing about picking or paying; the shop
 * listens to Clicked and calls the setters.
 */
#include "menus/SkinButton.h"

#include "core/Sounds.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/engine/Log.h"
#include "platform/tween/TweenManager.h"

namespace Pellwick {

void SkinButton::DescribeFields(Engine::FieldVisitor& v) {
    v("Button", Button);
    v("Index", Index);
    v("Icon", Icon);
    v("Selected", Selected);
    v("UnlockedRoot", UnlockedRoot);
    v("LockedRoot", LockedRoot);
    v("State", State);
    v("PunchParameters", PunchParameters);
}

void SkinButton::Awake() {
    if (!Button) Button = GetGameObject().GetComponent<Engine::Ui::Button>();
    if (!Button) {
        Engine::Log::Error("SkinButton: Button is not set and the object has none; the skin cannot be picked", this);
        return;
    }
    Engine::Ref<SkinButton> self(this);
    // The listener checks its reference because the button component may be another object's and
    // outlive this one.
    _clickListener = Button->onClick.AddListener([self] {
        Engine::Audio::PlayEffect(Sounds::ButtonClick);
        if (SkinButton* button = self.Get()) button->Clicked.Invoke(*button);
    });
}

void SkinButton::OnDestroy() {
    Clicked.RemoveAllListeners();
    if (Button) Button->onClick.RemoveListener(_clickListener);
}

// The marker's own active flag is the only record of the selection, so a button without a marker
// never counts as selected.
bool SkinButton::IsSelected() const { return Selected && Selected->ActiveSelf(); }

void SkinButton::SetState(ButtonState state) {
    State = state;
    if (UnlockedRoot) UnlockedRoot->SetActive(state == ButtonState::None || state == ButtonState::Unlocked);
    if (LockedRoot) LockedRoot->SetActive(state == ButtonState::Locked);
}

void SkinButton::SetSelected(bool state) {
    if (Selected) Selected->SetActive(state);
}

float SkinButton::DoPunch() {
    Engine::Tween& punch = Engine::Tweens::PunchScale(GetTransform(), Engine::Vector3(PunchParameters.Value, PunchParameters.Value, 0),
                                                      PunchParameters.Duration, 10, 1);
    if (PunchParameters.Curve.keys.size() >= 2) punch.SetEase(PunchParameters.Curve);
    // The duration is returned, not waited for, so that the shop's Grant can pause for it before
    // punching the next button.
    return PunchParameters.Duration;
}

}  // namespace Pellwick
