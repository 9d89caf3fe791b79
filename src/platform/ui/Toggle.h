#pragma once
// An on/off widget: a click flips `isOn`; the graphic (a check mark) is shown while on. Every
// change raises `onValueChanged` once with the new state.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace Engine::Ui {

class Toggle final : public Selectable {
    ENGINE_COMPONENT(Toggle)
public:
    /// Enabled while the toggle is on, disabled while off.
    Ref<Graphic> graphic;

    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    /// Sets the state; raises onValueChanged when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& e) override;
    void DescribeFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace Engine::Ui
