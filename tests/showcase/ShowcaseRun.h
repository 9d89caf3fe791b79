#pragma once
// The showcase scene running in this process as the app runs it: the game's host on the content
// (every component type registered, the render assets, input, UI, physics, tweens, the camera
// step and, unless headless, the GL renderer in the frame loop) with a scratch data directory, at
// a fixed 1/60 s per frame so a run is the same picture every time. Drawn offscreen; the tests and
// the benchmark share it.
#include <filesystem>
#include <memory>
#include <string>

#include "game/Host.h"
#include "platform/render/Graphics.h"
#include "support/TempDirectory.h"

namespace Showcase {

/// The scene's content name.
inline constexpr const char* kSceneName = "Showcase";

class ShowcaseRun {
public:
    ShowcaseRun() = default;
    /// Closes the scene, then the content, the services, the runtime and the GL context.
    ~ShowcaseRun();
    ShowcaseRun(const ShowcaseRun&) = delete;
    ShowcaseRun& operator=(const ShowcaseRun&) = delete;

    /// Opens the graphics (offscreen `width` x `height` pixels, or none when `headless`), the
    /// runtime and `contentDirectory`, and loads `scene`. Empty on success, else what failed;
    /// NoGraphics() tells whether it was the GL context.
    std::string Open(const std::filesystem::path& contentDirectory, bool headless = false, int width = 540,
                     int height = 960, const std::string& scene = kSceneName);
    /// True when Open failed because no GL context can be made here.
    bool NoGraphics() const { return _noGraphics; }

    /// Runs `frames` frames of 1/60 s.
    void Tick(int frames = 1);
    /// The renderer drawing the frames (the null renderer when headless).
    Engine::Renderer& GetRenderer() { return _graphics->GetRenderer(); }
    Engine::Scene& GetScene() { return *_scene; }
    /// The object at `path` ("Buddy/Hips/Spine") in the scene, or null.
    Engine::GameObject* Find(const std::string& path) const;

    /// The project's content directory.
    static std::filesystem::path ProjectContent();

private:
    std::unique_ptr<Engine::Graphics> _graphics;
    Engine::Testing::TempDirectory _data{"showcase"};
    std::unique_ptr<Pellwick::Host> _host;
    Engine::Scene* _scene = nullptr;
    bool _noGraphics = false;
};

}  // namespace Showcase
