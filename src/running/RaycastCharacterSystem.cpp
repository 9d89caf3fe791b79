#include "running/RaycastCharacterSystem.h"

#include "core/CharacterView.h"
#include "core/StaticData.h"
#include "platform/physics/Physics.h"

namespace Pellwick {

void RaycastCharacterSystem::Run() {
    const StaticData& tuning = *_staticData;
    Engine::RaycastHit hit;
    for (Engine::Ecs::Entity entity : _filter) {
        const CharacterView* view = _filter.Get<CharacterRef>(entity).value.Get();
        if (view == nullptr) continue;
        const Engine::Transform* root = view->Root.Get();
        if (root == nullptr) continue;
        // The offset is along the world axes: it lifts the ray to the height of the gates
        // whatever the heading.
        const Engine::Vector3 origin = root->Position() + tuning.RaycastOffset;
        if (Engine::Physics::Raycast(origin, root->Forward(), hit, tuning.RaycastDistance, tuning.RaycastMask)) {
            _filter.Get<RaycastInfo>(entity).hitInfo = hit;
        }
    }
}

}  // namespace Pellwick
