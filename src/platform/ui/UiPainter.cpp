/*
 * Draws the live UI by walking the sorted root canvases with a visitor that paints on entry and
 * closes clips on exit. Tints are applied and roots sorted before the walk reads them.
 */
#include "platform/engine/CachedCast.h"
#include "platform/ui/UiPainter.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiWalk.h"

namespace Engine::Ui {

namespace {

class PaintVisitor final : public UiVisitor {
public:
    explicit PaintVisitor(DrawList2D& list) : list_(list) {}

    void Enter(const UiNode& node) override {
        // The clip is pushed before the alpha test because Leave pops on startsClip alone;
        // returning first would unbalance the clip stack for a fully faded mask.
        if (node.startsClip) list_.PushClipRect(node.clip);
        if (node.group.alpha <= 0.0f) return;
        for (const auto& c : node.object->Components()) {
            auto* g = CachedCast<Graphic>(c.get());
            if (g && g->IsActiveAndEnabled()) g->Paint(list_, node.frame, node.group.alpha);
        }
    }
    void Leave(const UiNode& node) override {
        if (node.startsClip) list_.PopClipRect();
    }

private:
    DrawList2D& list_;
};

}  // namespace

void UiPainter::Paint(DrawList2D& list, const Vector2& screen) {
    Selectable::ApplyAllTints();
    Canvas::SortedRoots(roots_);
    PaintVisitor visitor(list);
    WalkCanvases(roots_, screen, visitor);
}

}  // namespace Engine::Ui
