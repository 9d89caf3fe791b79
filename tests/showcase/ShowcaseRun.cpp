/*
 * Brings up the graphics, then the game host on top of them, then one scene, and steps that host
 * frame by frame. Open stops at the first step that fails and returns its error text. Tick uses
 * the host unchecked, so it needs an Open that got past the graphics, while Find returns null when
 * there is no scene.
 */
#include "ShowcaseRun.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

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
        _noGraphics = true;
        return opened.Error();
    }
    _graphics = std::move(opened.Value());

    _host = std::make_unique<Pellwick::Host>();
    Pellwick::HostOptions options;
    options.content = contentDirectory;
    options.data = _data.Path();
    options.graphics = _graphics.get();
    options.audioDriver = "dummy";
    if (Engine::Result<void> started = _host->Start(options); !started) return started.Error();
    Engine::Result<Engine::Scene*> loaded = _host->Open(scene);
    if (!loaded) return loaded.Error();
    _scene = loaded.Value();
    return {};
}

// The host was given a raw pointer to the graphics, so it has to go first.
ShowcaseRun::~ShowcaseRun() {
    _host.reset();
    _graphics.reset();
}

void ShowcaseRun::Tick(int frames) { _host->Tick(frames); }

Engine::GameObject* ShowcaseRun::Find(const std::string& path) const {
    if (!_scene) return nullptr;
    const std::size_t slash = path.find('/');
    // For "Buddy/Hips/Spine" the root is "Buddy" and "Hips/Spine" is looked up below it. Without a
    // slash the whole path is the root's name.
    const std::string root = path.substr(0, slash);
    std::vector<Engine::GameObject*> roots;
    _scene->GetRootObjects(roots);
    for (Engine::GameObject* object : roots) {
        if (object->Name() != root) continue;
        if (slash == std::string::npos) return object;
        Engine::Transform* found = object->GetTransform().Find(path.substr(slash + 1));
        // The first root with the right name decides: a later root of the same name is not
        // searched.
        return found ? &found->GetGameObject() : nullptr;
    }
    return nullptr;
}

}  // namespace Showcase
