/*
 * Walks the canvases recursively, handing state down by value. WalkCanvases seeds a root node,
 * WalkNode folds in the object's own groups and masks, and WalkChildren derives a frame for each
 * active child before recursing.
 */
#include "platform/engine/CachedCast.h"
#include "platform/ui/UiWalk.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Selectable.h"

namespace Engine::Ui {

namespace {

void WalkChildren(const UiNode& parent, UiVisitor& visitor);

void WalkNode(GameObject& object, UiNode node, UiVisitor& visitor) {
    node.object = &object;
    // The node arrives as a copy of its parent's, so the flag is cleared; otherwise a mask's
    // descendants would claim to start a clip too.
    node.startsClip = false;
    for (const auto& c : object.Components()) {
        Component* comp = c.get();
        if (!comp->IsActiveAndEnabled()) continue;
        if (const auto* group = CachedCast<CanvasGroup>(comp)) {
            node.group = node.group.Enter(*group);
        } else if (CachedCast<RectMask>(comp)) {
            const Rect r = node.frame.ScreenRect();
            // Nested masks can only narrow the clip: a mask spanning x 50 to 150 inside one
            // spanning 0 to 100 leaves 50 to 100.
            node.clip = node.clipped ? Rect::Intersect(node.clip, r) : r;
            node.clipped = true;
            node.startsClip = true;
        }
    }
    visitor.Enter(node);
    WalkChildren(node, visitor);
    visitor.Leave(node);
}

void WalkChildren(const UiNode& parent, UiVisitor& visitor) {
    for (Transform* child : parent.object->GetTransform().Children()) {
        GameObject& go = child->GetGameObject();
        if (!go.ActiveInHierarchy()) continue;
        // A fresh copy for each child keeps one sibling's groups and clip from reaching the next.
        UiNode node = parent;
        node.frame = parent.frame.Child(go.GetComponent<RectTransform>(), ElementScale(go));
        WalkNode(go, node, visitor);
    }
}

}  // namespace

void WalkCanvases(const std::vector<Canvas*>& roots, const Vector2& screen, UiVisitor& visitor) {
    for (Canvas* canvas : roots) {
        GameObject& go = canvas->GetGameObject();
        if (!go.ActiveInHierarchy()) continue;
        UiNode node;
        node.frame = canvas->RootFrame(screen);
        // Groups above the canvas count too.
        if (const Transform* parent = go.GetTransform().Parent()) node.group = ComputeGroupState(parent->GetGameObject());
        WalkNode(go, node, visitor);
    }
}

}  // namespace Engine::Ui
