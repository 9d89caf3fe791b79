#pragma once
// The rectangle of a UI element, placed inside its parent's rectangle. It sits next to the object's
// Transform: the Transform gives the hierarchy and the local scale (x, y; a punch-scale tween on a
// button works as expected), the rect transform gives the layout. The Transform's position and
// rotation are not used by the UI.
//
// Units are canvas units: pixels of the canvas's reference resolution (1080 x 1920), y up. The
// anchors are fractions of the parent's rectangle; with both anchors equal the element has a fixed
// size (`sizeDelta`), with anchors apart it stretches with its parent and `sizeDelta` is added to
// the stretched size (negative values inset it).
#include "platform/engine/Component.h"
#include "platform/render/Rect.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace Engine::Ui {

class RectTransform;

/// Where an element is on the screen: its rectangle in its parent's space (`local`, canvas units)
/// and the map from that space to screen pixels, pixel = offset + scale * p.
struct RectFrame {
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
    Rect local;

    Vector2 ToScreen(const Vector2& p) const { return offset + scale * p; }
    /// The element's rectangle in screen pixels (bottom left origin).
    Rect ScreenRect() const;
    /// The frame of a child with rect transform `rt` (null: an object without one, which fills its
    /// parent) and Transform scale `localScale` (scales about the child's pivot).
    RectFrame Child(const RectTransform* rt, const Vector2& localScale) const;
};

class RectTransform final : public Component {
    ENGINE_COMPONENT(RectTransform)
public:
    /// Lower-left and upper-right anchors as fractions of the parent rectangle, (0, 0) to (1, 1).
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point the element is placed and scaled about, fractions of its own rectangle.
    Vector2 pivot{0.5f, 0.5f};
    /// Size added to the anchors' span, canvas units (the size itself when the anchors are equal).
    Vector2 sizeDelta{100.0f, 100.0f};
    /// Offset of the pivot from the anchors' reference point, canvas units.
    Vector2 anchoredPosition{0.0f, 0.0f};

    /// This element's rectangle inside a parent rectangle (both in the parent's space).
    Rect LocalRect(const Rect& parent) const;
    /// Sets the anchors to stretch over the whole parent with no inset.
    void StretchToParent();
    /// Sets the size along `axis` (0 x, 1 y) to `size` canvas units, keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    /// The frame of this element now (walks up to its canvas; the screen size comes from Screen).
    RectFrame ComputeFrame() const;
    /// The rectangle on the screen, pixels.
    Rect ScreenRect() const { return ComputeFrame().ScreenRect(); }
    /// Size in canvas units as laid out now.
    Vector2 Size() const;

    void DescribeFields(FieldVisitor& v) override;
};

/// The frame of any object of a UI hierarchy: a root canvas fills the screen at its scale factor,
/// children are placed by their rect transforms; an object outside any canvas fills the screen at
/// scale 1.
RectFrame ComputeRectFrame(const GameObject& object);

}  // namespace Engine::Ui
