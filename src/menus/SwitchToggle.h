#pragma once
// An on/off switch drawn as one of two sprites: a click flips it, and every assignment of isOn
// (also one that keeps the value) raises onValueChanged.
#include "platform/engine/Behaviour.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

class SwitchToggle final : public Engine::Behaviour, public Engine::Ui::PointerHandler {
    ENGINE_COMPONENT(SwitchToggle)
public:
    /// Shown while on.
    Engine::SpritePtr Active;
    /// Shown while off.
    Engine::SpritePtr Disabled;
    /// The image whose sprite is swapped.
    Engine::Ref<Engine::Ui::Image> Icon;
    Engine::Ui::UiEvent<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    /// Stores `value`, shows its sprite and raises onValueChanged with it.
    void SetIsOn(bool value);

    /// A click flips the switch.
    void OnPointerClick(const Engine::Ui::PointerEventData& e) override;
    void DescribeFields(Engine::FieldVisitor& v) override;

private:
    bool _isOn = false;
};

}  // namespace Pellwick
