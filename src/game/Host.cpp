/*
 * Owns the runtime, its frame hooks, the content and the services, and keeps their lifetimes in
 * order. Start must succeed before Open or Tick, which use the runtime and content without a
 * check. The hooks are handed over as raw pointers to members, so the Host must outlive its
 * runtime, and the destructor sees to that.
 */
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
    // The brains move first; copying the field of view earlier would give the lens last frame's
    // value. A brain without a Camera beside it is skipped.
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
    // The flag covers a Host destroyed without a completed Install.
    if (_uiInstalled) _ui.Uninstall();
    _tweens.KillAll();
    // Scenes close while content, services and the tween manager still exist, because behaviours
    // such as Game use them in OnDestroy.
    if (_runtime) _runtime->Scenes().CloseScenes();
    _content.reset();  // its templates live in the scene manager's store
    _services.reset();
    _runtime.reset();
}

Engine::Result<void> Host::Start(const HostOptions& options) {
    _options = options;
    Engine::Graphics* graphics = options.graphics;
    // False for null graphics and for headless graphics alike. Headless graphics still get their
    // render hook below, but the UI is given no renderer.
    const bool drawing = graphics && !graphics->Headless();

    Engine::RuntimeSettings settings;
    settings.headless = !drawing;
    settings.time.useFixedFrameTime = options.fixedFrameTime;
    settings.time.fixedFrameTime = options.frameTime;
    _runtime = std::make_unique<Engine::Runtime>(settings);

    _runtime->SetInputHook(&_input);
    if (graphics && graphics->WindowInput()) _input.SetSource(graphics->WindowInput());
    _runtime->SetPhysicsHook(&_physics);
    _runtime->SetTweenHook(&_tweens);
    _cameras = std::make_unique<CameraStep>();
    _runtime->SetCameraHook(_cameras.get());
    if (graphics) _runtime->SetRenderHook(&graphics->GetRenderer());
    _ui.Install(*_runtime, drawing ? &graphics->GetRenderer() : nullptr);
    _uiInstalled = true;

    // Has to precede opening the content, whose records name these types.
    RegisterAllComponents(Engine::ComponentRegistry::Default());
    Engine::Result<std::unique_ptr<Engine::ContentDatabase>> opened = Engine::ContentDatabase::Open(options.content);
    if (!opened) return Engine::Failure{opened.Error()};
    _content = std::move(opened.Value());
    _services = std::make_unique<GameServices>();
    _services->SetAudioDriver(options.audioDriver);
    if (Engine::Result<void> started = _services->Start(*_content, options.data, options.ads); !started) return started;
    // Load failures during frames have no caller to return to, so they are kept in a flag that
    // stays set for the Host's life.
    _runtime->SetSceneLoader([this, load = Engine::SceneLoadFunction(*_content)](const std::string& name) {
        if (load(name)) return true;
        _sceneLoadFailed = true;
        return false;
    });
    return {};
}

Engine::Result<Engine::Scene*> Host::Open(const std::string& scene) {
    const std::string name = scene.empty() ? _content->BootScene() : scene;
    // Loads directly, not through the runtime's loader, so a failure here is returned and does not
    // set _sceneLoadFailed.
    Engine::Result<Engine::Scene*> loaded = Engine::LoadScene(*_content, name);
    if (loaded) Engine::Log::Info("opened scene " + loaded.Value()->Name());
    return loaded;
}

void Host::Tick(int frames) {
    for (int i = 0; i < frames; ++i) _runtime->Tick();
}

void Host::SetInputSource(Engine::InputSource* source) {
    Engine::Graphics* graphics = _options.graphics;
    // Falls back in steps: the given source, then the window's input, then none when there are no
    // graphics.
    _input.SetSource(source ? source : graphics ? graphics->WindowInput() : nullptr);
}

Game* Host::FindGame() const {
    if (!_runtime) return nullptr;
    // With several scenes open, the first one holding a Game wins.
    for (const auto& scene : _runtime->Scenes().Scenes()) {
        if (auto* game = scene->FindComponent<Game>()) return game;
    }
    return nullptr;
}

}  // namespace Pellwick
