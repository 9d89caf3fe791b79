#include "ShowcaseRun.h"

#include <vector>

#include "platform/anim/AnimComponents.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneLoader.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderAssets.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiComponents.h"

namespace Showcase {

std::filesystem::path ShowcaseRun::ProjectContent() { return std::filesystem::path(PELLWICK_SOURCE_DIR) / "content"; }

std::string ShowcaseRun::Open(const std::filesystem::path& contentDirectory, bool headless, int width, int height,
                              const std::string& scene) {
    Engine::WindowOptions window;
    window.offscreen = true;
    window.vsync = false;
    window.width = width;
    window.height = height;
    Engine::Result<std::unique_ptr<Engine::Graphics>> opened = Engine::Graphics::Open(headless, window);
    if (!opened) {
        noGraphics_ = true;
        return opened.Error();
    }
    graphics_ = std::move(opened.Value());

    Engine::RuntimeSettings settings;
    settings.headless = headless;
    settings.time.useFixedFrameTime = true;
    settings.time.fixedFrameTime = 1.0 / 60.0;
    runtime_ = std::make_unique<Engine::Runtime>(settings);
    runtime_->SetInputHook(&input_);
    runtime_->SetPhysicsHook(&physics_);
    runtime_->SetTweenHook(&Engine::TweenManager::Instance());
    runtime_->SetCameraHook(&Engine::CameraBrain::FrameHook());
    runtime_->SetRenderHook(&graphics_->GetRenderer());
    ui_.Install(*runtime_, headless ? nullptr : &graphics_->GetRenderer());
    uiInstalled_ = true;

    Engine::ComponentRegistry& registry = Engine::ComponentRegistry::Default();
    Engine::RegisterPhysicsComponents(registry);
    Engine::RegisterRenderComponents(registry);
    Engine::Ui::RegisterUiComponents(registry);
    Engine::RegisterCameraComponents(registry);
    Engine::RegisterAnimComponents(registry);

    Engine::Result<std::unique_ptr<Engine::ContentDatabase>> content = Engine::ContentDatabase::Open(contentDirectory);
    if (!content) return content.Error();
    content_ = std::move(content.Value());
    if (Engine::Result<void> assets = Engine::AddRenderAssets(*content_); !assets) return assets.Error();
    runtime_->SetSceneLoader(Engine::SceneLoadFunction(*content_));
    Engine::Result<Engine::Scene*> loaded = Engine::LoadScene(*content_, scene);
    if (!loaded) return loaded.Error();
    scene_ = loaded.Value();
    return {};
}

ShowcaseRun::~ShowcaseRun() {
    if (uiInstalled_) ui_.Uninstall();
    Engine::TweenManager::Instance().KillAll();
    if (runtime_) runtime_->Scenes().CloseScenes();
    content_.reset();  // its templates live in the scene manager's store
    runtime_.reset();
    graphics_.reset();
}

void ShowcaseRun::Tick(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->Tick();
}

Engine::GameObject* ShowcaseRun::Find(const std::string& path) const {
    if (!scene_) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    std::vector<Engine::GameObject*> roots;
    scene_->GetRootObjects(roots);
    for (Engine::GameObject* object : roots) {
        if (object->Name() != root) continue;
        if (slash == std::string::npos) return object;
        Engine::Transform* found = object->GetTransform().Find(path.substr(slash + 1));
        return found ? &found->GetGameObject() : nullptr;
    }
    return nullptr;
}

}  // namespace Showcase
