/*
 * Works out where UI elements lie by recursing from an object up to its root canvas and composing
 * frames on the way back down. Each frame pairs a rectangle in the parent's space with the map
 * from that space to pixels. ComputeRectFrame stores no result, so size and screen queries repeat
 * the walk and see the current anchors and scales.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"

namespace Engine::Ui {

// Two opposite corners are enough because the map only scales and shifts. With offset 100 and
// scale -1, a span from 10 to 30 maps to 90 and 70; sorting them gives x = 70 and width 20.
Rect RectFrame::ScreenRect() const {
    const Vector2 a = ToScreen({local.x, local.y});
    const Vector2 b = ToScreen({local.XMax(), local.YMax()});
    const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);  // a negative scale mirrors
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectFrame RectFrame::Child(const RectTransform* rt, const Vector2& localScale) const {
    RectFrame child;
    child.local = rt ? rt->LocalRect(local) : local;
    const Vector2 pivotFraction = rt ? rt->pivot : Vector2(0.5f);
    const Vector2 pivotPoint{child.local.x + pivotFraction.x * child.local.width,
                             child.local.y + pivotFraction.y * child.local.height};
    // pixel(q) = parent(pivot + s * (q - pivot)): the child's space is its parent's, scaled about the pivot.
    child.scale = scale * localScale;
    // Keeps the pivot at the same pixel whatever the local scale. With parent offset 0 and scale
    // 2, pivot point 50 and local scale 0.5, the offset is 50 and the scale 1, so the pivot lands
    // on 100, as it does in the parent's map.
    child.offset = offset + scale * (pivotPoint * (Vector2(1.0f) - localScale));
    return child;
}

Rect RectTransform::LocalRect(const Rect& parent) const {
    const Vector2 parentMin{parent.x, parent.y};
    const Vector2 parentSize{parent.width, parent.height};
    const Vector2 anchorLo = parentMin + anchorMin * parentSize;
    const Vector2 anchorHi = parentMin + anchorMax * parentSize;
    // In a parent 200 wide, anchors 0.25 and 0.75 span 50 to 150. A sizeDelta of -20 gives size
    // 80, and a centred pivot puts the left edge at 60, an inset of 10 on each side.
    const Vector2 size = (anchorHi - anchorLo) + sizeDelta;
    const Vector2 pivotPosition = anchorLo + (anchorHi - anchorLo) * pivot + anchoredPosition;
    const Vector2 lo = pivotPosition - pivot * size;
    return {lo.x, lo.y, size.x, size.y};
}

void RectTransform::StretchToParent() {
    // The pivot can stay as it is: with no extra size and no offset, its two uses in LocalRect
    // cancel out.
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    sizeDelta = Vector2(0.0f);
    anchoredPosition = Vector2(0.0f);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const int a = axis == 0 ? 0 : 1;
    const Transform* parent = GetTransform().Parent();
    const Rect parentRect = parent ? ComputeRectFrame(parent->GetGameObject()).local : Rect{};
    const float parentSize = a == 0 ? parentRect.width : parentRect.height;
    // Solves LocalRect's size formula for sizeDelta: 120 units in a parent of 200 with anchors
    // 0.25 and 0.75 needs 20. If the anchors are apart, a later resize of the parent changes the
    // size again.
    sizeDelta[a] = size - parentSize * (anchorMax[a] - anchorMin[a]);
}

RectFrame RectTransform::ComputeFrame() const { return ComputeRectFrame(GetGameObject()); }

Vector2 RectTransform::Size() const {
    const RectFrame f = ComputeFrame();
    return {f.local.width, f.local.height};
}

void RectTransform::DescribeFields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("sizeDelta", sizeDelta);
    v("anchoredPosition", anchoredPosition);
}

RectFrame ComputeRectFrame(const GameObject& object) {
    const Vector2 screen = UiScreenSize();
    // A root canvas ends the recursion, so nothing above it affects the layout. A canvas that is
    // not a root is placed like an ordinary element.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        return canvas->RootFrame(screen);
    }
    const Transform* parent = object.GetTransform().Parent();
    RectFrame parentFrame;
    if (parent) {
        parentFrame = ComputeRectFrame(parent->GetGameObject());
    } else {
        parentFrame.local = {0, 0, screen.x, screen.y};
    }
    return parentFrame.Child(object.GetComponent<RectTransform>(), ElementScale(object));
}

}  // namespace Engine::Ui
