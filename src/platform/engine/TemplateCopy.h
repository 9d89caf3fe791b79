#pragma once
// Copying a game object and its descendants: templates into scenes, and any live object (the
// splitter copies pieces under a given parent). Every component is copied through its field list;
// references that point inside the copied hierarchy are re-pointed into the copy, references to
// anything outside keep pointing where they did. The copy is built inside a scene-manager batch,
// so Awake and OnEnable run only once the whole copy exists, parents first.
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Engine {

class ComponentRegistry;
class Scene;

/// Source object or component -> its copy.
using ObjectMap = std::unordered_map<const Object*, Object*>;

/// A copied component not attached yet (see CopyOptions::deferAttach).
struct DeferredComponent {
    GameObject* object;
    std::unique_ptr<Component> component;
    /// For behaviours, the original's switch: -1 not a behaviour, 0 off, 1 on.
    int enabled;
};

struct CopyOptions {
    /// Parent of the copy; null makes it a root.
    Transform* parent = nullptr;
    /// Scene of a root copy; null: the parent's scene, else the active scene (a new "Untitled" scene
    /// when none is open).
    Scene* scene = nullptr;
    /// World pose of the copy; without it the copy keeps the original's local pose under its parent.
    bool placed = false;
    Vector3 position{0, 0, 0};
    Quaternion rotation = IdentityRotation();
    /// Creates the components; null: ComponentRegistry::Default().
    const ComponentRegistry* registry = nullptr;
    /// Loaders: the copied components (fields set) are handed over here instead of attached, so the
    /// loader attaches them in file order. Only inside a batch, before it closes.
    std::vector<DeferredComponent>* deferAttach = nullptr;
};

/// Copies `original` and its descendants; fills `map` (when given) with every copied object and
/// component. Components of types the registry does not know are left out with an error line.
GameObject& CopyHierarchy(GameObject& original, const CopyOptions& options, ObjectMap* map = nullptr);

namespace Detail {
Component* CopyForComponent(Component& original, const CopyOptions& options);
}

/// Copies `original` under `parent` (null: a root of the active scene), keeping its local pose.
GameObject& Instantiate(GameObject& original, Transform* parent = nullptr);
/// Copies `original` under `parent`, placed at the world `position` and `rotation`.
GameObject& Instantiate(GameObject& original, Transform* parent, const Vector3& position, const Quaternion& rotation);

/// Copies the object that holds `original` and returns the copy's matching component (null only
/// when T is not registered, which is logged).
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(T& original, Transform* parent = nullptr) {
    CopyOptions options;
    options.parent = parent;
    return static_cast<T*>(Detail::CopyForComponent(original, options));
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(T& original, Transform* parent, const Vector3& position, const Quaternion& rotation) {
    CopyOptions options;
    options.parent = parent;
    options.placed = true;
    options.position = position;
    options.rotation = rotation;
    return static_cast<T*>(Detail::CopyForComponent(original, options));
}

/// Copies the field values of `from` into `to` (same type); references to keys of `remap` are
/// re-pointed to their values.
void CopyFields(Component& from, Component& to, const ObjectMap& remap);
void CopyFields(RecordAccess& from, RecordAccess& to, const ObjectMap& remap);

}  // namespace Engine
