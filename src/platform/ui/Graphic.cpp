/*
 * Works out a graphic's drawn colour and supplies the default rectangle hit test.
 */
#include "platform/ui/Graphic.h"

namespace Engine::Ui {

Color Graphic::DrawColor(float groupAlpha) const {
    // Alphas multiply: colour 0.8, tint 0.5 and group 0.5 draw at 0.2, leaving `color` itself
    // unchanged.
    Color c = Multiply(color, tint_);
    c.a *= groupAlpha;
    return c;
}

bool Graphic::HitTest(const RectFrame& frame, const Vector2& pixel) const { return frame.ScreenRect().Contains(pixel); }

void Graphic::DescribeFields(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

}  // namespace Engine::Ui
