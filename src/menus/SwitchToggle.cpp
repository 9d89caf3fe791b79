/*
 * Routes clicks and direct assignments through SetIsOn, which changes state, icon and listeners
 * together.
 */
#include "menus/SwitchToggle.h"

#include "core/Sounds.h"
#include "platform/audio/AudioPlayer.h"

namespace Pellwick {

void SwitchToggle::DescribeFields(Engine::FieldVisitor& v) {
    v("Active", Active);
    v("Disabled", Disabled);
    v("Icon", Icon);
    v("_isOn", _isOn);
}

void SwitchToggle::SetIsOn(bool value) {
    _isOn = value;
    if (Engine::Ui::Image* icon = Icon.Get()) icon->sprite = value ? Active : Disabled;
    // Raised last, so a listener that reads isOn() already gets the new value; a missing icon does
    // not stop it.
    onValueChanged.Invoke(value);
}

void SwitchToggle::OnPointerClick(const Engine::Ui::PointerEventData&) {
    Engine::Audio::PlayEffect(Sounds::ButtonClick);
    SetIsOn(!_isOn);
}

}  // namespace Pellwick
