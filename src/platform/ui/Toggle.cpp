/*
 * Keeps the on/off state and its graphic in step, and updates both before listeners are told.
 */
#include "platform/ui/Toggle.h"

namespace Engine::Ui {

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

// DescribeFields hands out isOn_ directly, bypassing Set, so the graphic is matched to the state
// here.
void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::DescribeFields(FieldVisitor& v) {
    Selectable::DescribeFields(v);
    v("graphic", graphic);
    v("isOn", isOn_);
}

}  // namespace Engine::Ui
