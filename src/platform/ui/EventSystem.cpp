/*
 * Finds the UI element under the pointer and turns each pointer sample into enter, exit, down,
 * drag, up and click calls. Process takes a sample from the shared source, and ProcessPointer
 * raycasts it through the sorted root canvases, then updates hover, press and release in that
 * order. The hovered and pressed components carry over between frames, which is how a release
 * finds the handler that took the press. Deliver checks the target again each time, so a handler
 * that has been disabled meanwhile gets no call.
 */
#include "platform/engine/CachedCast.h"
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiWalk.h"

namespace Engine::Ui {

namespace {

std::vector<EventSystem*>& LiveEventSystems() {
    static std::vector<EventSystem*> live;
    return live;
}

PointerSource& Source() {
    static PointerSource source;
    return source;
}

// Topmost raycast target under a point: the last one the drawing-order walk hits.
class RaycastVisitor final : public UiVisitor {
public:
    explicit RaycastVisitor(const Vector2& p) : p_(p) {}
    Graphic* hit = nullptr;

    void Enter(const UiNode& node) override {
        if (!node.group.blocksRaycasts) return;
        // A point outside the clip rectangle misses the node even where the node's own frame
        // contains it.
        if (node.clipped && !node.clip.Contains(p_)) return;
        for (const auto& c : node.object->Components()) {
            auto* g = CachedCast<Graphic>(c.get());
            if (g && g->raycastTarget && g->IsActiveAndEnabled() && g->HitTest(node.frame, p_)) hit = g;
        }
    }

private:
    Vector2 p_;
};

PointerHandler* AsLiveHandler(Component* c) {
    if (!c || !c->IsActiveAndEnabled()) return nullptr;
    return CachedCast<PointerHandler>(c);
}

// The nearest live handler at or above the graphic, not looking past its root canvas.
Component* FindHandler(const Graphic& graphic) {
    for (const Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        const GameObject& go = t->GetGameObject();
        for (const auto& c : go.Components()) {
            if (AsLiveHandler(c.get())) return c.get();
        }
        // Tested after the object's components, so a handler on the root canvas's own object still
        // counts, while a nested canvas does not end the search.
        if (const Canvas* canvas = go.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) break;
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::Current() {
    auto& live = LiveEventSystems();
    return live.empty() ? nullptr : live.front();
}

void EventSystem::OnEnable() { LiveEventSystems().push_back(this); }

void EventSystem::OnDisable() {
    auto& live = LiveEventSystems();
    // Leaving the list first means that handlers called below no longer get this system from
    // Current().
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // A press in progress ends without a click; whoever was hovered is left.
    if (Component* h = hovered_.Get()) Deliver(h, &PointerHandler::OnPointerExit);
    if (Component* p = pressed_.Get()) Deliver(p, &PointerHandler::OnPointerUp);
    hovered_.Reset();
    pressed_.Reset();
}

EventSystem::~EventSystem() {
    auto& live = LiveEventSystems();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void EventSystem::SetPointerSource(PointerSource source) { Source() = std::move(source); }

void EventSystem::Process() {
    if (!IsActiveAndEnabled()) return;
    const PointerSource& source = Source();
    // An empty source function tests false and selects the default pointer.
    ProcessPointer(source ? source() : DefaultPointerSample());
}

UiHit EventSystem::Raycast(const Vector2& pixel) const {
    // `roots_` is a scratch buffer refilled on each call, mutable so that this const query can
    // reuse its storage.
    Canvas::SortedRoots(roots_);
    RaycastVisitor visitor(pixel);
    WalkCanvases(roots_, UiScreenSize(), visitor);
    UiHit hit;
    hit.graphic = visitor.hit;
    if (hit.graphic) hit.handler = FindHandler(*hit.graphic);
    // Judged at the handler's object, not the graphic's, so a group lying between the two does not
    // affect it.
    if (hit.handler) hit.interactable = ComputeGroupState(hit.handler->GetGameObject()).interactable;
    return hit;
}

void EventSystem::Deliver(Component* target, void (PointerHandler::*event)(const PointerEventData&)) {
    if (PointerHandler* h = AsLiveHandler(target)) (h->*event)(data_);
}

void EventSystem::ProcessPointer(const PointerSample& sample) {
    // The first sample has no predecessor, so its delta is zero instead of a jump from the origin.
    data_.delta = haveSample_ ? sample.position - last_.position : Vector2(0.0f);
    data_.position = sample.position;
    last_ = sample;
    haveSample_ = true;

    const UiHit hit = sample.present ? Raycast(sample.position) : UiHit{};
    Component* over = hit.handler;

    if (hovered_.Get() != over) {
        Component* old = hovered_.Get();
        // Stored before the calls, so a handler that asks for HoveredObject() already sees the new
        // one.
        hovered_ = Ref<Component>(over);
        if (old) Deliver(old, &PointerHandler::OnPointerExit);
        if (over) Deliver(over, &PointerHandler::OnPointerEnter);
    }

    if (sample.pressed) {
        data_.pressPosition = sample.position;
        // A press on a non-interactable part still lands on the UI; it just goes nowhere.
        pressed_ = Ref<Component>(over && hit.interactable ? over : nullptr);
        if (Component* p = pressed_.Get()) Deliver(p, &PointerHandler::OnPointerDown);
    } else if (sample.held) {
        // Goes to the handler that took the press, even after the pointer has moved off it. The
        // frame of the press itself sends no drag.
        if (Component* p = pressed_.Get()) Deliver(p, &PointerHandler::OnDrag);
    }

    // Not an else branch: a quick tap with both flags set in one sample gets down, up and click in
    // this one call.
    if (sample.released) {
        Component* p = pressed_.Get();
        // Cleared before the calls, so disabling this system from inside a handler does not send a
        // second pointer up.
        pressed_.Reset();
        if (p) {
            Deliver(p, &PointerHandler::OnPointerUp);
            // The down handler may have changed the UI; the click needs the same handler under the
            // pointer now and still interactable.
            if (p == over && p->IsActiveAndEnabled() && ComputeGroupState(p->GetGameObject()).interactable) {
                Deliver(p, &PointerHandler::OnPointerClick);
            }
        }
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId != kFirstTouchPointerId && pointerId != kMousePointerId) return false;
    if (!haveSample_ || !last_.present) return false;
    // Casts again at the last position, so UI shown or hidden since that frame counts. It tests
    // the graphic and not the handler, so a plain image without one also covers what lies beneath.
    return Raycast(last_.position).graphic != nullptr;
}

GameObject* EventSystem::PressedObject() const {
    Component* p = pressed_.Get();
    return p ? &p->GetGameObject() : nullptr;
}

GameObject* EventSystem::HoveredObject() const {
    Component* h = hovered_.Get();
    return h ? &h->GetGameObject() : nullptr;
}

}  // namespace Engine::Ui
