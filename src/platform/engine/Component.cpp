/*
 * Turns a component's attachment, object state and own switch into activation hooks that run only
 * when the combined result changes.
 */
#include "platform/engine/Component.h"

#include "platform/engine/GameObject.h"

namespace Engine {

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

void Component::RefreshLive() {
    const bool shouldLive = attached_ && !destroying_ && gameObject_->ActiveInHierarchy() && IsSelfEnabled();
    if (shouldLive == live_) return;
    // Stored before the hooks run, so a hook that asks IsActiveAndEnabled() gets the new answer.
    live_ = shouldLive;
    if (live_) {
        OnActivated();
    } else {
        OnDeactivated();
    }
}

}  // namespace Engine
