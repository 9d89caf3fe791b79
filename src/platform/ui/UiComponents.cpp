/*
 * Registers the UI component types with the registry passed in, one call per type.
 */
#include "platform/ui/UiComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Engine::Ui {

// A new UI component type needs its own line here, and its content fields belong in the table in
// the header.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<RectTransform>();
    registry.Register<Canvas>();
    registry.Register<CanvasGroup>();
    registry.Register<RectMask>();
    registry.Register<Image>();
    registry.Register<Text>();
    registry.Register<Button>();
    registry.Register<Slider>();
    registry.Register<Toggle>();
    registry.Register<EventSystem>();
}

}  // namespace Engine::Ui
