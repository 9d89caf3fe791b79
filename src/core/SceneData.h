#pragma once
// The references of one level scene that the systems need: cameras, spawn point, hat stands and
// the final stage. One per level scene, referenced by its Game.
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

namespace Pellwick {

class FinalStage;
class HatPosition;

class SceneData final : public Engine::Behaviour {
    ENGINE_COMPONENT(SceneData)
public:
    /// The running camera: follows and looks at the player; off during the final sequence.
    Engine::Ref<Engine::VirtualCamera> VirtualCamera;
    /// Projects the finger onto the world for steering.
    Engine::Ref<Engine::Camera> Camera;
    /// Where characters and the preview camera are created (position and rotation).
    Engine::Ref<Engine::Transform> SpawnPosition;
    /// Where a knocked-off hat flies back to; the first is used.
    std::vector<Engine::Ref<Pellwick::HatPosition>> HatPositions;
    /// The level's final stage; filled with the scene's first one when left empty (by Game at the
    /// level's start). Its type is the final stage's folder, above this one: the data is made
    /// where that type is complete (the game root's registration, tests).
    Engine::Ref<Pellwick::FinalStage> FinalStage;

    void DescribeFields(Engine::FieldVisitor& v) override;
};

}  // namespace Pellwick
