/*
 * Links a slider to a callback and to a text that mirrors its value. Init fills the widgets and
 * stores the callback, while Start and OnDestroy add and remove the slider listener that leads to
 * OnValueChanged.
 */
#include "tools/ExposedValueSlider.h"

#include <charconv>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Pellwick {

void ExposedValueSlider::DescribeFields(Engine::FieldVisitor& v) {
    v("Slider", Slider);
    v("NameLabel", NameLabel);
    v("ValueLabel", ValueLabel);
}

std::string ExposedValueSlider::Format(float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    // std::to_chars writes no terminator, so the string is built from the range up to end.
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

void ExposedValueSlider::Init(const std::string& valueName, float minValue, float maxValue, float currentValue,
                              std::function<void(float)> onChange) {
    if (NameLabel) NameLabel->SetText(valueName);
    if (ValueLabel) ValueLabel->SetText(Format(currentValue));
    if (Slider) {
        Slider->SetRange(minValue, maxValue);
        // Set without notifying, so showing the current value does not count as a user's change
        // and write it back.
        Slider->SetValueWithoutNotify(currentValue);
        Slider->UpdateVisuals();
    } else {
        Engine::Log::Error("ExposedValueSlider on \"" + GetGameObject().Name() + "\": Slider is not set", this);
    }
    // A later Init replaces the callback without touching the listener.
    OnChange = std::move(onChange);
}

void ExposedValueSlider::Start() {
    if (Slider) _listener = Slider->onValueChanged.AddListener([this](float v) { OnValueChanged(v); });
}

void ExposedValueSlider::OnDestroy() {
    if (Slider && _listener != 0) Slider->onValueChanged.RemoveListener(_listener);
    _listener = 0;
}

void ExposedValueSlider::OnValueChanged(float v) {
    if (OnChange) OnChange(v);
    if (ValueLabel) ValueLabel->SetText(Format(v));
}

}  // namespace Pellwick
