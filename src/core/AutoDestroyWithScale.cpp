#include "core/AutoDestroyWithScale.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/tween/TweenManager.h"

namespace Pellwick {

void AutoDestroyWithScale::Start() {
    Engine::Tween& shrink = Engine::Tweens::Scale(GetTransform(), Engine::Vector3(0.0f), Time);
    shrink.SetDelay(Delay);
    if (Curve.keys.size() >= 2) shrink.SetEase(Curve);
    // The tween stops quietly with its transform; the reference guards the object all the same.
    Engine::Ref<Engine::GameObject> object = &GetGameObject();
    shrink.OnComplete([object] {
        if (Engine::GameObject* o = object.Get()) Engine::Destroy(*o);
    });
}

}  // namespace Pellwick
