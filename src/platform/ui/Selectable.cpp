/*
 * Derives a widget's state from its pointer flags and interactable checks, and writes the matching
 * tint into its target graphic. Enabling a widget enters it in a shared list, and disabling or
 * destroying it takes it out. The pointer handlers only change flags; ApplyAllTints walks the list
 * later and makes those changes visible. The list holds plain pointers and owns none of the
 * widgets.
 */
#include "platform/engine/CachedCast.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace Engine::Ui {

namespace {
std::vector<Selectable*>& LiveSelectables() {
    static std::vector<Selectable*> live;
    return live;
}
}  // namespace

void ColorBlock::DescribeFields(FieldVisitor& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
}

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && ComputeGroupState(GetGameObject()).interactable;
}

SelectionState Selectable::CurrentState() const {
    // The order sets the priority. A widget switched off while held shows Disabled, but its
    // pressed flag survives until the pointer comes up or the widget is disabled as a component.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    Color c = colors.normalColor;
    switch (CurrentState()) {
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
        case SelectionState::Normal: break;
    }
    const float m = colors.colorMultiplier;
    // Alpha is scaled too and nothing is clamped here: a multiplier of 2 turns the default
    // disabled tint into 1.56 grey with alpha 1.
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

// May return null when no target is set and the object has no graphic, so callers check the
// result.
Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetGameObject().GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
    if (Graphic* g = Target()) g->SetTint(CurrentTint());
}

const std::vector<Selectable*>& Selectable::Live() { return LiveSelectables(); }

void Selectable::ApplyAllTints() {
    // Nothing called in this loop may enable, disable or destroy a selectable, because changing
    // the vector would invalidate the iteration.
    for (Selectable* s : LiveSelectables()) s->ApplyTint();
}

// Hover is recorded even while the widget is not interactable, so the highlight is right as soon
// as it becomes so.
void Selectable::OnPointerEnter(const PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(const PointerEventData&) { hovered_ = false; }
void Selectable::OnPointerDown(const PointerEventData&) {
    // A press that begins on a non-interactable widget is not remembered, even if the widget is
    // switched on before the release.
    if (IsInteractable()) pressed_ = true;
}
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Selectable::OnEnable() {
    LiveSelectables().push_back(this);
    ApplyTint();
}

void Selectable::OnDisable() {
    auto& live = LiveSelectables();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Clearing the flags keeps a widget hidden in mid-press from coming back pressed.
    pressed_ = false;
    hovered_ = false;
    // A hidden widget shows its plain look when it comes back.
    if (Graphic* g = Target()) g->SetTint(colors.normalColor);
}

Selectable::~Selectable() {
    // Removing an absent entry does nothing, so this is harmless after OnDisable and otherwise
    // prevents a dangling pointer in the list.
    auto& live = LiveSelectables();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Selectable::DescribeFields(FieldVisitor& v) {
    v("interactable", interactable);
    v("colors", colors);
    v("targetGraphic", targetGraphic);
    v("pressedScale", pressedScale);
}

Vector2 ElementScale(const GameObject& object) {
    const Vector3& s = object.GetTransform().LocalScale();
    Vector2 scale{s.x, s.y};
    for (const auto& c : object.Components()) {
        if (const auto* sel = CachedCast<Selectable>(c.get()); sel && sel->IsActiveAndEnabled()) {
            // The factors multiply: local scale 2 with a pressedScale of 0.95 gives 1.9 on both
            // axes.
            scale *= sel->VisualScale();
        }
    }
    return scale;
}

}  // namespace Engine::Ui
