/*
 * Adds objects to a scene's owned list, announces them to the scene manager, and answers root and
 * name lookups by walking that list in order.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/SceneManager.h"

namespace Engine {

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(std::move(name));
    GameObject& go = *owned;
    go.scene_ = this;
    objects_.push_back(std::move(owned));
    // The object must already be last in the list, because OnCreated records its slot as the list
    // size minus one.
    SceneManager::Instance().OnCreated(go);
    if (parent) {
        go.GetTransform().SetParent(parent, false);
    } else {
        go.RefreshHierarchyActive();
    }
    return go;
}

void Scene::GetRootObjects(std::vector<GameObject*>& out) const {
    for (const auto& o : objects_) {
        if (!o->GetTransform().Parent()) out.push_back(o.get());
    }
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->Name() == name) return o.get();
    }
    return nullptr;
}

}  // namespace Engine
