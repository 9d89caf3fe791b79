#pragma once
// Base of the elements that draw something in a rect transform's rectangle (Image, Text). A graphic
// is also what the pointer hits: with `raycastTarget` on, the pointer over its rectangle is over
// the UI, and presses go to the nearest pointer handler at or above it (a button).
#include "platform/engine/Behaviour.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/RectTransform.h"

namespace Engine::Ui {

class Graphic : public Behaviour {
public:
    /// The element's colour; its alpha is multiplied by the canvas groups above.
    Color color{1, 1, 1, 1};
    /// Whether the pointer hits this element (and stops there).
    bool raycastTarget = true;

    /// Multiplies `color`; set by the widget that uses this graphic for its pressed/hover/disabled look.
    const Color& Tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }
    /// The colour drawn with under groups of combined alpha `groupAlpha`.
    Color DrawColor(float groupAlpha) const;

    /// Adds the element's quads for a rectangle placed by `frame`, under groups of alpha `groupAlpha`.
    virtual void Paint(DrawList2D& list, const RectFrame& frame, float groupAlpha) = 0;
    /// Whether the pointer at `pixel` (screen) hits the element placed by `frame`: inside its rectangle.
    virtual bool HitTest(const RectFrame& frame, const Vector2& pixel) const;

    void DescribeFields(FieldVisitor& v) override;

protected:
    Graphic() = default;

private:
    Color tint_{1, 1, 1, 1};
};

/// Component-wise product of two colours.
inline Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace Engine::Ui
