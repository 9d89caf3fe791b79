/*
 * Sets a flag once, in Awake, on the main camera, or on the object's own when there is none.
 */
#include "tools/EnableDepthTexture.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"

namespace Pellwick {

void EnableDepthTexture::Awake() {
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) camera = GetGameObject().GetComponent<Engine::Camera>();
    if (!camera) {
        Engine::Log::Error("EnableDepthTexture on \"" + GetGameObject().Name() + "\": there is no main camera", this);
        return;
    }
    // Or-ed in, so modes already set on the camera stay.
    camera->depthTextureMode |= Engine::Camera::kDepthTexture;
}

}  // namespace Pellwick
