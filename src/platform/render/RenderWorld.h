#pragma once
// The live (active and enabled) render components, in activation order. Components enter in
// OnActivated and leave in OnDeactivated, so a renderer walks only what is on screen-able, and a
// destroyed component is never listed.
#include <algorithm>
#include <vector>

namespace Engine {

class Camera;
class Light;
class Environment;
class MeshRenderer;
class SkinnedMeshRenderer;
class SpriteRenderer;
class TextLabel3D;
class ParticleBurst;

class RenderWorld {
public:
    /// The one list set of the process (components register themselves here).
    static RenderWorld& Get();

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<Environment*> environments;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<SkinnedMeshRenderer*> skinnedRenderers;
    std::vector<SpriteRenderer*> sprites;
    std::vector<TextLabel3D*> labels;
    std::vector<ParticleBurst*> particles;

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
};

}  // namespace Engine
