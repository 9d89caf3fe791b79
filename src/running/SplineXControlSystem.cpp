#include "running/SplineXControlSystem.h"

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/RuntimeData.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"

namespace Pellwick {

void SplineXControlSystem::Run() {
    RuntimeData& runtime = *_runtimeData;
    CharacterView* player = runtime.Player.Get();
    if (player == nullptr) return;
    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (!player->Entity.Unpack(world, entity)) return;
    if (!world->Has<SplinePosition>(entity)) return;

    if (!_input->PointerHeld()) {
        if (world->Has<StartTouchX>(entity)) world->Del<StartTouchX>(entity);
        if (runtime.StartTouch) {
            world->Get<EndTouchEvent>(entity);
            runtime.StartTouch.reset();
        }
        return;
    }

    const Engine::Camera* camera = _sceneData->Camera.Get();
    if (camera == nullptr) {
        if (!_cameraMissingLogged) {
            Engine::Log::Error("SplineXControlSystem: SceneData.Camera is empty; steering is off", &*_sceneData);
            _cameraMissingLogged = true;
        }
        return;
    }
    const Engine::Transform& view = camera->GetTransform();
    const Engine::Vector2 pointer = _input->PointerPosition();

    // While a door holds the runner (NonControllable), the finger does not steer: the drag starts
    // again from the door's offset each frame, so control comes back without a jump.
    if (!runtime.StartTouch || world->Has<NonControllable>(entity)) {
        runtime.StartTouch = Engine::Vector3(pointer, 0.0f);
        world->Get<StartTouchX>(entity).X = world->Get<SplinePosition>(entity).X;
        distance = glm::length(view.Position() - player->GetTransform().Position());
        return;
    }

    // The finger's travel since the drag began, measured on a plane facing the camera at the
    // character's depth, so a swipe moves the runner by about as much as it covers on screen.
    const Engine::Vector3 forward = view.Forward();
    const Engine::Plane plane(forward, view.Position() + forward * distance);
    const Engine::Ray now = camera->ScreenPointToRay(pointer);
    const Engine::Ray start = camera->ScreenPointToRay(*runtime.StartTouch);
    float nowEnter = 0.0f;
    if (!plane.Raycast(now, nowEnter)) return;
    float startEnter = 0.0f;
    if (!plane.Raycast(start, startEnter)) return;
    const Engine::Vector3 travel = now.GetPoint(nowEnter) - start.GetPoint(startEnter);

    const Engine::Vector3 right = view.Right();
    const float along = glm::dot(travel, right);
    const float sign = along >= 0.0f ? 1.0f : -1.0f;
    const float magnitude = glm::length(right * (along / glm::dot(right, right)));
    world->Get<SplinePosition>(entity).X =
        world->Get<StartTouchX>(entity).X + sign * magnitude * _staticData->ControlPercent;
}

}  // namespace Pellwick
