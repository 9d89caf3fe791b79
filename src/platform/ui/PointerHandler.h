#pragma once
// What the event system tells the widgets about the pointer. A component that implements
// PointerHandler receives the pointer events of every raycast target at or below its object (the
// nearest such component up the hierarchy from the element hit gets them), as a button does for its
// image and label. Game behaviours implement it too, next to Behaviour:
//
//     class SwitchToggle : public Behaviour, public PointerHandler { void OnPointerClick(...) override; };
#include "platform/engine/Math.h"

namespace Engine::Ui {

/// Pointer ids as the game asks for them: the first touch, and the mouse.
inline constexpr int kFirstTouchPointerId = 0;
inline constexpr int kMousePointerId = -1;

struct PointerEventData {
    /// Where the pointer is now, screen pixels from the bottom left.
    Vector2 position{0, 0};
    /// Where it went down, screen pixels.
    Vector2 pressPosition{0, 0};
    /// Movement since the previous frame, pixels.
    Vector2 delta{0, 0};
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    /// The pointer moved onto / off the handler's elements (the mouse hovers; a touch only while down).
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    /// The pointer went down on one of the handler's elements.
    virtual void OnPointerDown(const PointerEventData&) {}
    /// The pointer that went down here came up, wherever it is now.
    virtual void OnPointerUp(const PointerEventData&) {}
    /// The pointer went down and came up on this handler's elements.
    virtual void OnPointerClick(const PointerEventData&) {}
    /// Each frame the pointer that went down here is held, after it went down.
    virtual void OnDrag(const PointerEventData&) {}
};

}  // namespace Engine::Ui
