/*
 * Holds a number in a range and mirrors it in the anchors of a fill and a handle. Changes from
 * code and from the pointer meet in Set, which cleans the value, drops it if nothing changed,
 * moves the visuals and then raises the event if asked. Pointer positions first become a fraction
 * of the track. Awake repairs loaded fields directly, without Set, and OnEnable places the
 * visuals.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/engine/GameObject.h"

namespace Engine::Ui {

float Slider::Clamped(float value) const {
    // NaN would defeat the equality test in Set, since it never equals itself. Either infinity
    // also becomes the minimum, not the nearer bound.
    if (!std::isfinite(value)) value = minValue_;
    value = Clamp(value, minValue_, maxValue_);
    return wholeNumbers ? std::round(value) : value;
}

bool Slider::Set(float value, bool notify) {
    const float v = Clamped(value);
    // Compares the cleaned value: with wholeNumbers, a drag from 3.1 to 3.4 stays at 3 and raises
    // nothing.
    if (v == value_) return false;
    value_ = v;
    UpdateVisuals();
    // Comes last, so a listener finds the new value and the visuals in place, and setting the same
    // value again from it returns early.
    if (notify) onValueChanged.Invoke(value_);
    return true;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetRange(float minValue, float maxValue) {
    if (!std::isfinite(minValue)) minValue = 0.0f;
    if (!std::isfinite(maxValue) || maxValue < minValue) maxValue = minValue;
    minValue_ = minValue;
    maxValue_ = maxValue;
    Set(value_, true);
    // The fraction can change while the value does not: 5 is 0.5 of 0..10 but 0.25 of 0..20, and
    // Set returns early in that case.
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    const float span = maxValue_ - minValue_;
    return span > 0.0f ? (value_ - minValue_) / span : 0.0f;
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. The other axis and
    // sizeDelta are left alone.
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        const float at = reversed ? 1.0f - t : t;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::SetFromPointer(const Vector2& pixel) {
    // The track is the rectangle the fill (or the handle) moves in: its parent's; else the slider's own.
    const RectTransform* moving = fillRect.Get() ? fillRect.Get() : handleRect.Get();
    // The parent is measured because the fill's own rectangle changes with the value being
    // computed.
    const Transform* trackParent = moving ? moving->GetTransform().Parent() : nullptr;
    const Rect track = ComputeRectFrame(trackParent ? trackParent->GetGameObject() : GetGameObject()).ScreenRect();
    const int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    const float length = axis == 0 ? track.width : track.height;
    if (length <= 0.0f) return;
    // With a track starting at pixel 100 and 200 wide, pixel 150 gives 0.25, or 0.75 from right to
    // left. Positions beyond the ends are clamped in SetNormalizedValue.
    float t = axis == 0 ? (pixel.x - track.x) / length : (pixel.y - track.y) / length;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    // Checked on each drag, so a slider switched off while held stops following the pointer.
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Awake() {
    // Values read from content may lie outside the range; bring them in without an event.
    if (!std::isfinite(minValue_)) minValue_ = 0.0f;
    // The minimum must be repaired first, since the maximum is compared with it, and the value is
    // clamped to both.
    if (!std::isfinite(maxValue_) || maxValue_ < minValue_) maxValue_ = minValue_;
    value_ = Clamped(value_);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::DescribeFields(FieldVisitor& v) {
    Selectable::DescribeFields(v);
    v("direction", direction);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
    v("minValue", minValue_);
    v("maxValue", maxValue_);
    v("wholeNumbers", wholeNumbers);
    v("value", value_);
}

}  // namespace Engine::Ui
