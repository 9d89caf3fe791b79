#include "game/Host.h"

#include "game/Game.h"
#include "game/GameServices.h"
#include "platform/camera/CameraBrain.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"

namespace Pellwick {

namespace {

/// The camera step: the brain places the camera, then its lens follows the blended field of view.
class CameraStep final : public Engine::CameraHook {
public:
    void UpdateCameras(float dt) override {
        Engine::CameraBrain::FrameHook().UpdateCameras(dt);
        for (Engine::CameraBrain* brain : Engine::CameraBrain::Live()) {
            if (auto* camera = brain->GetGameObject().GetComponent<Engine::Camera>()) {
                camera->fieldOfView = brain->FieldOfView();
            }
        }
    }
};

}  // namespace

Host::Host() = default;

Host::~Host() {
    if (uiInstalled_) ui_.Uninstall();
    tweens_.KillAll();
    if (runtime_) runtime_->Scenes().CloseScenes();
    content_.reset();  // its templates live in the scene manager's store
    services_.reset();
    runtime_.reset();
}

Engine::Result<void> Host::Start(const HostOptions& options) {
    options_ = options;
    Engine::Graphics* graphics = options.graphics;
    const bool drawing = graphics && !graphics->Headless();

    Engine::RuntimeSettings settings;
    settings.headless = !drawing;
    settings.time.useFixedFrameTime = options.fixedFrameTime;
    settings.time.fixedFrameTime = options.frameTime;
    runtime_ = std::make_unique<Engine::Runtime>(settings);

    runtime_->SetInputHook(&input_);
    if (graphics && graphics->WindowInput()) input_.SetSource(graphics->WindowInput());
    runtime_->SetPhysicsHook(&physics_);
    runtime_->SetTweenHook(&tweens_);
    cameras_ = std::make_unique<CameraStep>();
    runtime_->SetCameraHook(cameras_.get());
    if (graphics) runtime_->SetRenderHook(&graphics->GetRenderer());
    ui_.Install(*runtime_, drawing ? &graphics->GetRenderer() : nullptr);
    uiInstalled_ = true;

    RegisterAllComponents(Engine::ComponentRegistry::Default());
    Engine::Result<std::unique_ptr<Engine::ContentDatabase>> opened = Engine::ContentDatabase::Open(options.content);
    if (!opened) return Engine::Failure{opened.Error()};
    content_ = std::move(opened.Value());
    services_ = std::make_unique<GameServices>();
    services_->SetAudioDriver(options.audioDriver);
    if (Engine::Result<void> started = services_->Start(*content_, options.data, options.ads); !started) return started;
    runtime_->SetSceneLoader([this, load = Engine::SceneLoadFunction(*content_)](const std::string& name) {
        if (load(name)) return true;
        sceneLoadFailed_ = true;
        return false;
    });
    return {};
}

Engine::Result<Engine::Scene*> Host::Open(const std::string& scene) {
    const std::string name = scene.empty() ? content_->BootScene() : scene;
    Engine::Result<Engine::Scene*> loaded = Engine::LoadScene(*content_, name);
    if (loaded) Engine::Log::Info("opened scene " + loaded.Value()->Name());
    return loaded;
}

void Host::Tick(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->Tick();
}

void Host::SetInputSource(Engine::InputSource* source) {
    Engine::Graphics* graphics = options_.graphics;
    input_.SetSource(source ? source : graphics ? graphics->WindowInput() : nullptr);
}

Game* Host::FindGame() const {
    if (!runtime_) return nullptr;
    for (const auto& scene : runtime_->Scenes().Scenes()) {
        if (auto* game = scene->FindComponent<Game>()) return game;
    }
    return nullptr;
}

}  // namespace Pellwick
