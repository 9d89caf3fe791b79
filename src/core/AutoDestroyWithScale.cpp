/*
 * Runs the end of an effect from one clock that OnEnable sets back to zero and Update advances: a
 * wait, a shrink, then the object is switched off or destroyed.
 */
#include "core/AutoDestroyWithScale.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace Pellwick {

void AutoDestroyWithScale::OnEnable() {
    _elapsed = 0;
    _shrinking = false;
}

void AutoDestroyWithScale::Update() {
    _elapsed += Engine::Time::DeltaTime();
    const float delay = std::max(Delay, 0.0f);
    if (_elapsed < delay) return;
    Engine::Transform& t = GetTransform();
    if (!_shrinking) {
        // The scale the shrinking starts from is the one the object has when the wait ends.
        _startScale = t.LocalScale();
        // Set once per enabling, or the start scale would be read again from the already shrunken
        // object.
        _shrinking = true;
    }
    const float time = std::max(Time, 0.0f);
    const float done = _elapsed - delay;
    // A Time of 0 counts as finished at once, which also avoids dividing by zero.
    const float progress = time > 0.0f ? Engine::Clamp01(done / time) : 1.0f;
    const float eased = Curve.keys.size() >= 2 ? Curve.Evaluate(progress) : Engine::Evaluate(Engine::Ease::OutQuad, progress);
    // With Delay 1 and Time 2, 2 s elapsed give progress 0.5; OutQuad makes that 0.75, so a
    // quarter of the start scale is left.
    t.SetLocalScale(_startScale - _startScale * eased);
    if (done < time) return;
    if (_deactivateWhenDone) {
        GetGameObject().SetActive(false);
    } else {
        Engine::Destroy(GetGameObject());
    }
}

}  // namespace Pellwick
