/*
 * Builds the panel's entries once, in Start: first a slider bound to the configuration's
 * ControlPercent, then one button per element of its Scenes list. Both kinds share a running row
 * counter, which PlaceEntry turns into a vertical position. A missing configuration or Root ends
 * the build with an error, while a missing template costs only its own kind of entry.
 */
#include "tools/DebugScreen.h"

#include "core/Helper.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Pellwick {

void DebugScreen::DescribeFields(Engine::FieldVisitor& v) {
    v("Button", Button);
    v("Root", Root);
    v("ExposedValueSliderPrefab", ExposedValueSliderPrefab);
}

void DebugScreen::PlaceEntry(Engine::GameObject& entry, int index) {
    if (auto* rect = entry.GetComponent<Engine::Ui::RectTransform>()) {
        // Rows run downwards, hence the minus: index 0 stays at 0 and index 2 lands at -300.
        rect->anchoredPosition.y = -kEntryPitch * static_cast<float>(index);
    }
}

void DebugScreen::Start() {
    if (!configuration) configuration = Engine::Service<StaticData>::Get();
    const auto missing = [this](const char* field) {
        Engine::Log::Error("DebugScreen on \"" + GetGameObject().Name() + "\": " + field + " is not set", this);
    };
    if (!configuration) return missing("configuration (and no StaticData in its slot)");
    if (!Root) return missing("Root");
    int row = 0;
    if (ExposedValueSliderPrefab) {
        ExposedValueSlider* slider = Engine::Instantiate(*ExposedValueSliderPrefab, Root.Get());
        StaticData* data = configuration;
        // The callback holds the data pointer itself, so a slider move writes straight into the
        // configuration object.
        slider->Init("ControlPercent", 0.1f, 5.0f, data->ControlPercent, [data](float v) { data->ControlPercent = v; });
        PlaceEntry(slider->GetGameObject(), row++);
    } else {
        missing("ExposedValueSliderPrefab");
    }
    if (!Button) {
        // With no scenes there is no button to make, so the absent template is not reported.
        if (!configuration->Scenes.empty()) missing("Button");
        return;
    }
    for (std::size_t i = 0; i < configuration->Scenes.size(); ++i) {
        Engine::GameObject& entry = Engine::Instantiate(*Button, Root.Get());
        PlaceEntry(entry, row++);
        if (auto* label = entry.GetComponentInChildren<Engine::Ui::Text>(true)) label->SetText("Level " + configuration->Scenes[i]);
        auto* button = entry.GetComponent<Engine::Ui::Button>();
        if (!button) button = entry.GetComponentInChildren<Engine::Ui::Button>(true);
        if (!button) {
            missing("Button (the template has no Button)");
            continue;
        }
        // Captured by value, because the click comes after the loop and its counter are gone.
        const auto level = static_cast<std::int32_t>(i);
        button->onClick.AddListener([level] {
            Progress::SetCurrentLevel(level);
            Helper::LoadLevel(false);
        });
    }
}

}  // namespace Pellwick
