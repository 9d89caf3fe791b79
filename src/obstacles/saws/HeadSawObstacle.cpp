#include "obstacles/saws/HeadSawObstacle.h"

#include "core/CharacterView.h"
#include "core/Components.h"
#include "platform/ecs/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleBurst.h"

namespace Pellwick {

Orvan::Splitting::PointPlane HeadSawObstacle::Plane() const {
    const Engine::Vector3 p = PlaneDescription->Position();
    const Engine::Quaternion r = PlaneDescription->Rotation();
    // The core's quaternion is x, y, z, w; its constructor turns the up axis onto the normal.
    return Orvan::Splitting::PointPlane(Orvan::Splitting::Vector3{p.x, p.y, p.z}, Orvan::Splitting::Quaternion{r.x, r.y, r.z, r.w});
}

void HeadSawObstacle::OnTriggerEnter(Engine::Collider& other) {
    CharacterView* character = other.GetGameObject().GetComponentInParent<CharacterView>();
    if (character == nullptr || !PlaneDescription || _cuted) return;
    _cuted = true;

    if (Engine::GameObject* effect = CutEffect.Get()) {
        effect->SetActive(true);
        if (auto* burst = effect->GetComponent<Engine::ParticleBurst>()) burst->Play();
    }

    Engine::Ecs::World* world = nullptr;
    Engine::Ecs::Entity entity;
    if (!character->Entity.Unpack(world, entity)) return;  // a runner not spawned into a world
    world->Get<Split>(entity).plane = Plane();
}

}  // namespace Pellwick
