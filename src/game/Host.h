#pragma once
// The game as a player runs it, in one object: the runtime with every frame hook in place (input,
// UI routing, physics, tweens, the camera step with the blended field of view, rendering when
// there are graphics), the game's component types, the content and the game's services. The
// executable, the game's test fixtures and the benchmarks all run the game through it.
//
//     Host host;
//     HostOptions options{.content = dir, .data = dataDir};
//     if (auto started = host.Start(options); !started) fail(started.Error());
//     if (auto opened = host.Open("Level01"); !opened) fail(opened.Error());
//     host.Tick(600);
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/ContentResult.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/sdk/AdMediation.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

namespace Engine {
class ContentDatabase;
class Graphics;
class InputSource;
class Runtime;
class Scene;
}  // namespace Engine

namespace Pellwick {

class Game;
class GameServices;

struct HostOptions {
    /// The content directory (content/ of the project, or a copy).
    std::filesystem::path content;
    /// The data directory: preference store, event log.
    std::filesystem::path data;
    /// The ad network's forced outcome (--ads); none: as content/services.json says.
    std::optional<Engine::Sdk::AdOutcome> ads;
    /// SDL's audio driver (--audio; "dummy": silent); empty: SDL's choice.
    std::string audioDriver;
    /// Draws the frames and gives the window's input; null: nothing is drawn (headless).
    Engine::Graphics* graphics = nullptr;
    /// Every frame lasts `frameTime` seconds instead of the real time between frames. Such a run
    /// repeats frame by frame: the runtime then also takes the worker pool's results at a frame
    /// that does not depend on how fast the workers are (a cut started in a frame is handed over
    /// in it), on any machine.
    bool fixedFrameTime = true;
    double frameTime = 1.0 / 60.0;
};

class Host {
public:
    Host();
    /// Kills the tweens, closes the scenes, then drops the content, the services and the runtime.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// Builds the runtime and its hooks, registers every component type, opens the content and
    /// starts the game's services on the data directory. The message names what failed.
    Engine::Result<void> Start(const HostOptions& options);
    /// Opens `scene` now (empty: the content's boot scene), as the first scene of a run.
    Engine::Result<Engine::Scene*> Open(const std::string& scene = {});
    /// Runs `frames` frames.
    void Tick(int frames = 1);

    /// Whether a scene load asked for during the frames (a level the boot scene opens, a name the
    /// content lacks) failed; the message is in the log.
    bool SceneLoadFailed() const { return _sceneLoadFailed; }

    /// Where the pointer and keys come from; null: the window's input, or none.
    void SetInputSource(Engine::InputSource* source);

    Engine::Runtime& Runtime() { return *_runtime; }
    Engine::Input& Input() { return _input; }
    Engine::ContentDatabase& Content() { return *_content; }
    GameServices& Services() { return *_services; }
    /// The level's game behaviour among the open scenes, or null.
    Game* FindGame() const;

private:
    HostOptions _options;
    Engine::Input _input;
    Engine::TweenManager _tweens;
    Engine::PhysicsFrameHook _physics;
    Engine::Ui::UiSystem _ui;
    std::unique_ptr<Engine::CameraHook> _cameras;
    std::unique_ptr<Engine::Runtime> _runtime;
    std::unique_ptr<Engine::ContentDatabase> _content;
    std::unique_ptr<GameServices> _services;
    bool _uiInstalled = false;
    bool _sceneLoadFailed = false;
};

}  // namespace Pellwick
