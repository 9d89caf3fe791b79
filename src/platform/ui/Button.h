#pragma once
// A clickable widget: a press and a release on it (the pointer still over it) is a click, and each
// click raises `onClick` once. A press that is released elsewhere is no click.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace Engine::Ui {

class Button final : public Selectable {
    ENGINE_COMPONENT(Button)
public:
    /// Raised once per click while the button is interactable.
    UiEvent<> onClick;

    /// Clicks the button from code (bots, keyboard shortcuts); does nothing unless interactable.
    void Click();

    void OnPointerClick(const PointerEventData& e) override;
    void DescribeFields(FieldVisitor& v) override { Selectable::DescribeFields(v); }
};

}  // namespace Engine::Ui
