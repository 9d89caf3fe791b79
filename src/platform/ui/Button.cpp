/*
 * Raises the click event for pointer clicks and for clicks made from code, both behind one
 * interactable check.
 */
#include "platform/ui/Button.h"

namespace Engine::Ui {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace Engine::Ui
