#include "app/App.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <system_error>
#include <unistd.h>

#include "game/GameServices.h"
#include "platform/camera/CameraBrain.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/prefs/DataDirectory.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/sdk/AdMediation.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

namespace Pellwick {

namespace {

std::atomic<bool> stopSignalled{false};

void OnStopSignal(int) { stopSignalled.store(true); }

/// Reports what stops the start (on standard error and in the log file) and gives the exit code.
int StartFailed(const std::string& message) {
    Engine::Log::Error(message);
    return 1;
}

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

std::uint64_t SeedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (static_cast<std::uint64_t>(::getpid()) << 32);
}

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

std::filesystem::path ResolveContentDirectory(const AppOptions& options) {
    if (!options.contentDir.empty()) return options.contentDir;
    const std::filesystem::path project = Engine::ContentDatabase::DefaultDirectory();
    std::error_code error;
    if (std::filesystem::is_directory(project, error)) return project;
    const std::filesystem::path exe = ExecutableDirectory();
    if (!exe.empty()) {
        const std::filesystem::path installed = exe.parent_path() / "share" / "pellwick" / "content";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return project;  // missing: the error names where it was looked for
}

std::string StartContent(Engine::Runtime& runtime, const std::filesystem::path& directory, const std::string& scene,
                         const std::filesystem::path& dataDirectory, std::unique_ptr<Engine::ContentDatabase>& outContent,
                         std::unique_ptr<GameServices>& outServices, std::string_view ads) {
    RegisterAllComponents(Engine::ComponentRegistry::Default());
    Engine::Result<std::unique_ptr<Engine::ContentDatabase>> opened = Engine::ContentDatabase::Open(directory);
    if (!opened) return opened.Error();
    outContent = std::move(opened.Value());
    outServices = std::make_unique<GameServices>();
    const std::optional<Engine::Sdk::AdOutcome> outcome = ads.empty() ? std::nullopt : Engine::Sdk::ParseAdOutcome(ads);
    if (!ads.empty() && !outcome) return "unknown ad outcome " + std::string(ads);
    if (Engine::Result<void> started = outServices->Start(*outContent, dataDirectory, outcome); !started) return started.Error();
    runtime.SetSceneLoader(Engine::SceneLoadFunction(*outContent));
    const std::string first = scene.empty() ? outContent->BootScene() : scene;
    Engine::Result<Engine::Scene*> loaded = Engine::LoadScene(*outContent, first);
    if (!loaded) return loaded.Error();
    Engine::Log::Info("opened scene " + loaded.Value()->Name());
    return {};
}

int RunApp(const AppOptions& options) {
    // Data directory and log first, so everything after is on record.
    std::filesystem::path dataDir = options.dataDir;
    if (dataDir.empty()) {
        std::string why;
        std::optional<std::filesystem::path> found = Engine::DefaultDataDirectory(&why);
        if (!found) return StartFailed("no data directory: " + why);
        dataDir = *found;
    } else {
        std::error_code error;
        std::filesystem::create_directories(dataDir, error);
        if (error || !std::filesystem::is_directory(dataDir)) {
            return StartFailed("cannot create data directory " + dataDir.string() + (error ? ": " + error.message() : ""));
        }
    }
    std::string logError;
    if (!Engine::Log::OpenFile(dataDir / "pellwick.log", &logError)) {
        Engine::Log::Warning(logError + "; logging to standard error only");
    }
    Engine::Log::Info("data directory: " + dataDir.string());

    const std::uint64_t seed = options.seed ? *options.seed : SeedFromClock();
    Engine::Random::Seed(seed);
    Engine::Log::Info("random seed: " + std::to_string(seed));

    Engine::Result<std::unique_ptr<Engine::Graphics>> opened = Engine::Graphics::Open(options.headless);
    if (!opened) return StartFailed(opened.Error());
    Engine::Graphics& graphics = *opened.Value();

    Engine::RuntimeSettings settings;
    settings.headless = options.headless;
    // Headless and offscreen runs (bots, tests, screenshots) repeat frame by frame; a window on
    // screen follows the real clock.
    settings.time.useFixedFrameTime = graphics.Headless() || graphics.GetWindow()->IsOffscreen();
    Engine::Runtime runtime(settings);

    Engine::Input input;
    runtime.SetInputHook(&input);
    if (Engine::InputSource* window = graphics.WindowInput()) input.SetSource(window);
    std::unique_ptr<Engine::ScriptedInput> script;
    if (!options.inputScript.empty()) {
        Engine::InputScript parsed = Engine::LoadInputScript(options.inputScript);
        if (!parsed.Ok()) return StartFailed(parsed.error);
        Engine::Log::Info("input script " + options.inputScript.string() + ": " + std::to_string(parsed.events.size()) +
                          " events");
        script = std::make_unique<Engine::ScriptedInput>(std::move(parsed.events));
        input.SetSource(script.get());
    }

    Engine::PhysicsFrameHook physics;
    runtime.SetPhysicsHook(&physics);
    runtime.SetTweenHook(&Engine::TweenManager::Instance());
    CameraStep cameras;
    runtime.SetCameraHook(&cameras);
    runtime.SetRenderHook(&graphics.GetRenderer());
    Engine::Ui::UiSystem ui;
    ui.Install(runtime, graphics.Headless() ? nullptr : &graphics.GetRenderer());

    // After the runtime: the content goes first on the way out, while the scene manager exists.
    std::unique_ptr<Engine::ContentDatabase> content;
    std::unique_ptr<GameServices> services;
    const std::filesystem::path contentDir = ResolveContentDirectory(options);
    if (std::string error = StartContent(runtime, contentDir, options.scene, dataDir, content, services, options.ads);
        !error.empty()) {
        return StartFailed(error);
    }

    stopSignalled.store(false);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::uint64_t frames = 0;
    while (!runtime.QuitRequested() && !input.QuitRequested() && !stopSignalled.load() &&
           (!options.frames || frames < *options.frames)) {
        runtime.Tick();
        ++frames;
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    Engine::Log::Info("stopped after " + std::to_string(frames) + " frames");
    int exitCode = 0;
    if (!options.screenshot.empty()) {
        Engine::Result<void> written = graphics.GetRenderer().WriteScreenshot(options.screenshot.string());
        if (written) {
            Engine::Log::Info("screenshot " + options.screenshot.string());
        } else {
            exitCode = StartFailed("screenshot " + options.screenshot.string() + ": " + written.Error());
        }
    }
    Engine::TweenManager::Instance().KillAll();
    runtime.Scenes().CloseScenes();
    content.reset();
    services.reset();
    return exitCode;
}

}  // namespace Pellwick
