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
        noGraphics_ = true;
        return opened.Error();
    }
    graphics_ = std::move(opened.Value());

    host_ = std::make_unique<Pellwick::Host>();
    Pellwick::HostOptions options;
    options.content = contentDirectory;
    options.data = data_.Path();
    options.graphics = graphics_.get();
    options.audioDriver = "dummy";
    if (Engine::Result<void> started = host_->Start(options); !started) return started.Error();
    Engine::Result<Engine::Scene*> loaded = host_->Open(scene);
    if (!loaded) return loaded.Error();
    scene_ = loaded.Value();
    return {};
}

ShowcaseRun::~ShowcaseRun() {
    host_.reset();
    graphics_.reset();
}

void ShowcaseRun::Tick(int frames) { host_->Tick(frames); }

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
