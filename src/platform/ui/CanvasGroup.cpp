/*
 * Folds the canvas groups at and above an object into one alpha and two pointer switches. StateAt
 * recurses to the topmost ancestor first and applies Enter on the way back down, so outer groups
 * act before inner ones.
 */
#include "platform/engine/CachedCast.h"
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/GameObject.h"

namespace Engine::Ui {

GroupState GroupState::Enter(const CanvasGroup& group) const {
    // Starting from a default state drops everything above: inside a group of alpha 0.5, a group
    // of 0.8 yields 0.4, or 0.8 when it ignores its parents.
    GroupState below = group.ignoreParentGroups ? GroupState{} : *this;
    below.alpha *= Clamp01(group.alpha);
    below.interactable = below.interactable && group.interactable;
    below.blocksRaycasts = below.blocksRaycasts && group.blocksRaycasts;
    return below;
}

namespace {
GroupState StateAt(const GameObject& object) {
    const Transform* parent = object.GetTransform().Parent();
    GroupState state = parent ? StateAt(parent->GetGameObject()) : GroupState{};
    for (const auto& c : object.Components()) {
        if (const auto* g = CachedCast<CanvasGroup>(c.get()); g && g->IsActiveAndEnabled()) state = state.Enter(*g);
    }
    return state;
}
}  // namespace

GroupState ComputeGroupState(const GameObject& object) { return StateAt(object); }

void CanvasGroup::DescribeFields(FieldVisitor& v) {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace Engine::Ui
