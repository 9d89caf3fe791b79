#include "platform/engine/Behaviour.h"

#include "platform/engine/SceneManager.h"

namespace Engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshLive();
}

void Behaviour::OnActivated() {
    OnEnable();
    if (!started_ && !startQueued_) {
        startQueued_ = true;
        SceneManager::Instance().QueueStart(*this);
    }
}

void Behaviour::OnDeactivated() { OnDisable(); }

void Behaviour::OnDestroyed() { OnDestroy(); }

}  // namespace Engine
