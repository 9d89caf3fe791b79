#pragma once
// Drag steering of the player's character: the finger's travel since the drag began, projected on
// a camera-facing plane at the character's depth, times the steering gain, is added to the lateral
// offset the character had when the finger went down. Unclamped here: the route movement that runs
// next clamps it to the route's half width.
#include "platform/ecs/Ecs.h"
#include "platform/input/Input.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class SplineXControlSystem {
public:
    /// Begins, continues or ends the drag of the primary pointer for RuntimeData.Player.
    void Run();

private:
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
    Engine::Ecs::Injected<StaticData> _staticData;
    Engine::Ecs::Injected<SceneData> _sceneData;
    Engine::Ecs::Injected<const Engine::Input> _input;
    /// Camera-to-character distance measured when the current drag began, world units.
    float distance = 0;
    /// The missing camera is reported once, not every frame.
    bool _cameraMissingLogged = false;
};

}  // namespace Pellwick
