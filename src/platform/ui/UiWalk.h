#pragma once
// One walk over the live UI in drawing order: root canvases by sort order, each hierarchy parents
// first and children in sibling order, inactive objects and everything below them skipped. Drawing
// and the pointer's raycast are both visitors of this walk, so what is hit is what is seen.
#include <vector>

#include "platform/render/Rect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
class GameObject;
}  // namespace Engine

namespace Engine::Ui {

class Canvas;

struct UiNode {
    GameObject* object = nullptr;
    /// The object's frame (rectangle and map to screen pixels).
    RectFrame frame;
    /// The groups' combined state at this object.
    GroupState group;
    /// Screen rectangle everything here is clipped to, when `clipped`.
    Rect clip;
    bool clipped = false;
    /// This object starts a clip (it has a live RectMask).
    bool startsClip = false;
};

class UiVisitor {
public:
    virtual ~UiVisitor() = default;
    /// Called for an object before its children.
    virtual void Enter(const UiNode& node) = 0;
    /// Called for an object after its children.
    virtual void Leave(const UiNode& node) { (void)node; }
};

/// Walks the canvases of `roots` (already in drawing order) on a screen of `screen` pixels.
void WalkCanvases(const std::vector<Canvas*>& roots, const Vector2& screen, UiVisitor& visitor);

}  // namespace Engine::Ui
