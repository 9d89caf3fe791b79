/*
 * Polls two keys each frame, one to reload the active scene and one to swap materials. The swap
 * gathers the renderers of one layer across the scene manager's scenes, and _remembered holds
 * their own materials until the swap back. Awake has to resolve the layer id first, since the swap
 * does nothing while it is negative.
 */
#include "tools/LevelManager.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Layers.h"
#include "tools/InputController.h"

namespace Orvan::Demo {

void LevelManager::DescribeFields(Engine::FieldVisitor& v) {
    v("_standardMat", _standardMat);
    v("_wireframeMat", _wireframeMat);
}

void LevelManager::Awake() {
    _layerID = Engine::Layers::NameToLayer(_splitLayer);
    if (_layerID < 0) Engine::Log::Error(std::string("LevelManager: no layer named \"") + _splitLayer + "\" (content.json layers)", this);
}

void LevelManager::Update() {
    if (InputController::RestartButtonDown()) ReloadScene();
    if (InputController::WireframeButtonDown()) ToggleWireframe();
}

void LevelManager::ReloadScene() {
    Engine::Scene* active = Engine::SceneManager::Instance().ActiveScene();
    if (active) Engine::Runtime::Instance().RequestSceneLoad(active->Name());
}

void LevelManager::ToggleWireframe() {
    if (_layerID < 0) return;
    // Tested only on the way in: switching back must still work without a wireframe material.
    if (!_wireframeToggled && !_wireframeMat) {
        Engine::Log::Error("LevelManager on \"" + GetGameObject().Name() + "\": _wireframeMat is not set", this);
        return;
    }
    std::vector<Engine::RendererComponent*> renderers;
    for (const auto& scene : Engine::SceneManager::Instance().Scenes()) {
        for (const auto& object : scene->Objects()) {
            if (object->Layer() == _layerID && !object->IsDestroyRequested()) object->GetComponents(renderers);
        }
    }
    if (!_wireframeToggled) {
        _remembered.clear();
        for (Engine::RendererComponent* r : renderers) {
            // The list is copied before the next line overwrites its slots; afterwards the
            // originals could not be recovered.
            _remembered.push_back({r, r->sharedMaterials});
            for (Engine::MaterialPtr& m : r->sharedMaterials) m = _wireframeMat;
        }
    } else {
        for (Engine::RendererComponent* r : renderers) {
            // Matched by renderer identity, not by position, because objects may have come or gone
            // since the swap.
            const auto known = std::find_if(_remembered.begin(), _remembered.end(), [r](const Remembered& k) { return k.renderer.Get() == r; });
            if (known != _remembered.end()) {
                r->sharedMaterials = known->materials;
            } else if (_standardMat) {
                for (Engine::MaterialPtr& m : r->sharedMaterials) {
                    // Only slots that show the wireframe change: a piece with the slots
                    // {wireframe, red} becomes {standard, red}.
                    if (m == _wireframeMat) m = _standardMat;
                }
            }
        }
        // Emptied so that the next swap starts from the materials in use then.
        _remembered.clear();
    }
    _wireframeToggled = !_wireframeToggled;
}

}  // namespace Orvan::Demo
