#pragma once
// A value between `minValue` and `maxValue` shown by a fill rectangle (and an optional handle),
// set from code or dragged with the pointer. Every change of the value raises `onValueChanged`
// once, with the new value; setting the value it already has raises nothing.
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace Engine::Ui {

enum class SliderDirection : std::int32_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

}  // namespace Engine::Ui

template <>
struct Engine::EnumNames<Engine::Ui::SliderDirection> {
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

namespace Engine::Ui {

class Slider final : public Selectable {
    ENGINE_COMPONENT(Slider)
public:
    /// The direction the value grows in.
    SliderDirection direction = SliderDirection::LeftToRight;
    /// The fill, stretched from the start of its parent's rectangle to the value.
    Ref<RectTransform> fillRect;
    /// A handle placed at the value along its parent's rectangle.
    Ref<RectTransform> handleRect;
    /// Round the value to whole numbers.
    bool wholeNumbers = false;

    UiEvent<float> onValueChanged;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    /// Sets the range (max below min is raised to min) and clamps the value into it.
    void SetRange(float minValue, float maxValue);

    float Value() const { return value_; }
    /// Sets the value, clamped to the range (rounded with `wholeNumbers`); raises onValueChanged when it changed.
    void SetValue(float value);
    /// The same without raising the event.
    void SetValueWithoutNotify(float value);
    /// The value as a fraction of the range, 0..1.
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Lerp(minValue_, maxValue_, Clamp01(t))); }

    /// Places the fill and handle for the current value.
    void UpdateVisuals();

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void DescribeFields(FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    float Clamped(float value) const;
    void SetFromPointer(const Vector2& pixel);
    bool Set(float value, bool notify);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace Engine::Ui
