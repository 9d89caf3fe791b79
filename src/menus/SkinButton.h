#pragma once
// One skin of the shop: its icon, whether it is received (unlocked) or not, whether it is in use
// (the selection marker), and a punch animation for the grant routine's walk.
#include <cstdint>
#include <vector>

#include "core/TweenParameters.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEvent.h"

namespace Pellwick {

class SkinButton final : public Engine::Behaviour {
    ENGINE_COMPONENT(SkinButton)
public:
    enum class ButtonState : std::int32_t { None = 0, Unlocked = 1, Locked = 2 };

    /// The clickable area; the button of this object when left empty.
    Engine::Ref<Engine::Ui::Button> Button;
    /// The skin index this button stands for.
    std::int32_t Index = 0;
    /// Every image here shows the skin's icon.
    std::vector<Engine::Ref<Engine::Ui::Image>> Icon;
    /// Active while this skin is the current one.
    Engine::Ref<Engine::GameObject> Selected;
    /// The look of a received skin.
    Engine::Ref<Engine::GameObject> UnlockedRoot;
    /// The look of a skin not yet received.
    Engine::Ref<Engine::GameObject> LockedRoot;
    ButtonState State = ButtonState::None;
    /// Raised with this button when it is clicked.
    Engine::Ui::UiEvent<SkinButton&> Clicked;
    /// The punch: Value (scale), Duration (seconds), Curve; Delay is not used.
    TweenParameters PunchParameters;

    bool IsSelected() const;
    /// Unlocked (or None) shows UnlockedRoot; Locked shows LockedRoot.
    void SetState(ButtonState state);
    void SetSelected(bool state);
    /// Punches the button's scale; returns the punch's duration in seconds.
    float DoPunch();

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ui::ListenerId _clickListener = 0;
};

}  // namespace Pellwick

template <>
struct Engine::EnumNames<Pellwick::SkinButton::ButtonState> {
    static constexpr const char* names[] = {"None", "Unlocked", "Locked"};
};
