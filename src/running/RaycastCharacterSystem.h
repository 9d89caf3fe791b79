#pragma once
// The forward probe: one ray per character from its body root, along the body's forward; the
// nearest hit is kept on the entity as RaycastInfo for this pass only.
#include "core/CharacterView.h"
#include "core/Components.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct StaticData;

class RaycastCharacterSystem {
public:
    /// Casts each character's forward ray and records a hit in RaycastInfo.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
