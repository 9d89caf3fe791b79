#pragma once
// Base of the widgets the pointer operates (Button, Slider, Toggle): the interactable switch, and
// the look of each state as a tint of the target graphic. A widget is interactable when its own
// switch is on, it is active and enabled, and every canvas group above it is interactable.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace Engine::Ui {

enum class SelectionState : std::int32_t { Normal, Highlighted, Pressed, Disabled };

/// Tints of the target graphic per state.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    /// Under the pointer (the mouse hovering).
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Multiplies every tint (brightens above 1).
    float colorMultiplier = 1.0f;

    void DescribeFields(FieldVisitor& v);
};

class Selectable : public Behaviour, public PointerHandler {
public:
    /// The widget's own switch; off, it ignores the pointer and shows the disabled tint.
    bool interactable = true;
    ColorBlock colors;
    /// The graphic that shows the state; empty: the first graphic on the same object.
    Ref<Graphic> targetGraphic;
    /// Scale of the widget while pressed, about its pivot (0.95 gives a casual squeeze; 1: none).
    float pressedScale = 1.0f;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    /// True when the pointer may operate the widget now (own switch, active and enabled, groups).
    bool IsInteractable() const;
    SelectionState CurrentState() const;
    /// The tint the target graphic shows in the current state.
    Color CurrentTint() const;
    /// Writes the current tint into the target graphic.
    void ApplyTint();
    /// 1, or `pressedScale` while pressed.
    float VisualScale() const { return pressed_ && IsInteractable() ? pressedScale : 1.0f; }

    bool IsPressed() const { return pressed_; }
    bool IsHovered() const { return hovered_; }

    /// Selectables that are active and enabled, in the order they became so.
    static const std::vector<Selectable*>& Live();
    /// Writes the tints of every live selectable into their graphics (before drawing).
    static void ApplyAllTints();

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    void DescribeFields(FieldVisitor& v) override;
    ~Selectable() override;

protected:
    Selectable() = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    Graphic* Target() const;
    bool pressed_ = false;
    bool hovered_ = false;
};

/// Scale of an element's object in the UI: its Transform's local scale (x, y) times a pressed
/// selectable's squeeze.
Vector2 ElementScale(const GameObject& object);

}  // namespace Engine::Ui
