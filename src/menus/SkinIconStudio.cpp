#include "menus/SkinIconStudio.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/render/Camera.h"

namespace Pellwick {

namespace {
// Far below the levels, out of every level camera's reach; one stand every few metres.
const Engine::Vector3 kStudioOrigin{0.0f, -5000.0f, 0.0f};
constexpr float kStandSpacing = 10.0f;
// The camera stands in front of the runner (which faces +z), a little above its head.
const Engine::Vector3 kCameraOffset{0.0f, 1.85f, 3.9f};
constexpr float kCameraPitch = 12.0f;
constexpr float kCameraFieldOfView = 42.0f;
}  // namespace

std::vector<Engine::SpritePtr> SkinIconStudio::Shoot(const std::vector<Engine::Ref<CharacterView>>& characters) {
    std::vector<Engine::SpritePtr> icons;
    Engine::Scene* scene = Engine::SceneManager::HasInstance() ? Engine::SceneManager::Instance().ActiveScene() : nullptr;
    if (characters.empty() || scene == nullptr) return icons;
    const int count = static_cast<int>(characters.size());
    Engine::TexturePtr atlas = Engine::Texture::CreateRenderTarget("SkinIcons", kIconSize * count, kIconSize);
    Engine::GameObject& studio = scene->CreateGameObject("SkinIconStudio");
    studio.AddComponent<SkinIconStudio>();
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i) * static_cast<float>(kIconSize);
        icons.push_back(std::make_shared<Engine::Sprite>("SkinIcon" + std::to_string(i), atlas, x, 0.0f,
                                                         static_cast<float>(kIconSize), static_cast<float>(kIconSize)));
        const Engine::Vector3 stand = kStudioOrigin + Engine::Vector3(static_cast<float>(i) * kStandSpacing, 0.0f, 0.0f);
        if (CharacterView* skin = characters[static_cast<std::size_t>(i)].Get()) {
            Engine::GameObject& copy = Engine::Instantiate(skin->GetGameObject(), &studio.GetTransform(), stand, Engine::IdentityRotation());
            // A picture, not a character: nothing that looks for runners may find it.
            if (auto* view = copy.GetComponent<CharacterView>()) Engine::SceneManager::Instance().DestroyImmediate(*view);
        }
        Engine::GameObject& lens = scene->CreateGameObject("SkinIconCamera" + std::to_string(i), &studio.GetTransform());
        lens.GetTransform().SetPositionAndRotation(stand + kCameraOffset, Engine::Euler(Engine::Vector3(kCameraPitch, 180.0f, 0.0f)));
        auto& camera = lens.AddComponent<Engine::Camera>();
        camera.targetTexture = atlas;
        camera.rect = Engine::Rect{static_cast<float>(i) / static_cast<float>(count), 0.0f, 1.0f / static_cast<float>(count), 1.0f};
        camera.clearFlags = Engine::CameraClearFlags::SolidColor;
        camera.backgroundColor = kBackground;
        camera.fieldOfView = kCameraFieldOfView;
        camera.nearClipPlane = 0.1f;
        camera.farClipPlane = 8.0f;
    }
    return icons;
}

void SkinIconStudio::Update() {
    // Made in frame n, rendered in frames n and n + 1: gone at the end of n + 2.
    if (++_frames >= 2) Engine::Destroy(GetGameObject());
}

}  // namespace Pellwick
