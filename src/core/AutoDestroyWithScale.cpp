#include "core/AutoDestroyWithScale.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace Pellwick {

void AutoDestroyWithScale::OnEnable() {
    elapsed_ = 0;
    shrinking_ = false;
}

void AutoDestroyWithScale::Update() {
    elapsed_ += Engine::Time::DeltaTime();
    const float delay = std::max(Delay, 0.0f);
    if (elapsed_ < delay) return;
    Engine::Transform& t = GetTransform();
    if (!shrinking_) {
        // The scale the shrinking starts from is the one the object has when the wait ends.
        startScale_ = t.LocalScale();
        shrinking_ = true;
    }
    const float time = std::max(Time, 0.0f);
    const float done = elapsed_ - delay;
    const float progress = time > 0.0f ? Engine::Clamp01(done / time) : 1.0f;
    const float eased = Curve.keys.size() >= 2 ? Curve.Evaluate(progress) : Engine::Evaluate(Engine::Ease::OutQuad, progress);
    t.SetLocalScale(startScale_ - startScale_ * eased);
    if (done < time) return;
    if (deactivateWhenDone_) {
        GetGameObject().SetActive(false);
    } else {
        Engine::Destroy(GetGameObject());
    }
}

}  // namespace Pellwick
