#pragma once
// One entry of the debug panel: a named value on a slider, its number beside it, and what to call
// when it moves.
#include <functional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

class ExposedValueSlider final : public Engine::Behaviour {
    ENGINE_COMPONENT(ExposedValueSlider)
public:
    Engine::Ref<Engine::Ui::Slider> Slider;
    Engine::Ref<Engine::Ui::Text> NameLabel;
    Engine::Ref<Engine::Ui::Text> ValueLabel;
    /// Receives each new value.
    std::function<void(float)> OnChange;

    /// Sets up the entry: its name, the slider's range and value, and the callback.
    void Init(const std::string& valueName, float minValue, float maxValue, float currentValue, std::function<void(float)> onChange);
    /// The slider moved to `v`: the callback hears it, then the label shows it.
    void OnValueChanged(float v);

    /// The label text of a value: the shortest decimal that reads back as the same float ("5", "0.8").
    static std::string Format(float value);

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ui::ListenerId _listener = 0;
};

}  // namespace Pellwick
