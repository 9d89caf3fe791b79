#pragma once
// Routes the pointer to the UI, once a frame right after input (Process): the topmost raycast
// target under the pointer decides which pointer handler gets a press; a click is a press and a
// release on the same handler. It also answers whether the pointer is over a UI element, which the
// game asks before treating a press as a press on the play area.
//
// The current event system is the first one enabled that is still active and enabled
// (Current(), null when there is none); the frame loop drives only that one.
//
// On the desktop the primary pointer (the mouse, or the first touch) is both the first touch
// (pointer id 0) and the mouse (id -1).
#include <functional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/ui/PointerHandler.h"

namespace Engine::Ui {

class Canvas;
class Graphic;

/// The primary pointer in one frame.
struct PointerSample {
    /// Screen pixels from the bottom left.
    Vector2 position{0, 0};
    /// Down in this frame.
    bool held = false;
    /// Went down / came up in this frame (both in one frame for a quick tap).
    bool pressed = false;
    bool released = false;
    /// False when there is no pointer at all (a touch screen with no finger down, no mouse).
    bool present = true;
};

/// Where Process reads the pointer from.
using PointerSource = std::function<PointerSample()>;

/// What lies under a point: the topmost raycast target and the handler that gets its events.
struct UiHit {
    Graphic* graphic = nullptr;
    /// The nearest live pointer handler at or above the graphic, as a component; null when none.
    Component* handler = nullptr;
    /// False when a canvas group above the handler is not interactable.
    bool interactable = false;
};

class EventSystem final : public Behaviour {
    ENGINE_COMPONENT(EventSystem)
public:
    ~EventSystem() override;

    /// The current event system, or null when none is active and enabled.
    static EventSystem* Current();

    /// Reads the pointer source and routes it (the frame loop calls this right after input). Does
    /// nothing while this event system is not active and enabled.
    void Process();
    /// Routes one pointer sample: hover, press, drag, release and click, in that order.
    void ProcessPointer(const PointerSample& sample);

    /// True when the pointer (`pointerId` 0, the first touch, or -1, the mouse) is over a raycast
    /// target of the live UI, at the position of the last processed frame. False for other ids and
    /// before any frame was processed.
    bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
    /// What is under screen point `pixel` now.
    UiHit Raycast(const Vector2& pixel) const;

    /// The object of the handler that took the current press, or null.
    GameObject* PressedObject() const;
    /// The object of the handler under the pointer, or null.
    GameObject* HoveredObject() const;
    /// The last sample routed.
    const PointerSample& LastSample() const { return last_; }

    /// Sets where Process reads the pointer; empty: the input module's primary pointer (no pointer
    /// when the build has no input module).
    static void SetPointerSource(PointerSource source);
    /// The pointer as the default source reads it.
    static PointerSample DefaultPointerSample();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Deliver(Component* target, void (PointerHandler::*event)(const PointerEventData&));

    Ref<Component> pressed_;
    Ref<Component> hovered_;
    PointerSample last_;
    PointerEventData data_;
    bool haveSample_ = false;
    mutable std::vector<Canvas*> roots_;
};

}  // namespace Engine::Ui
