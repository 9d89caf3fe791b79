#pragma once
// Credits collectables that reached their runner: the take effect, the IQ request on the runner,
// the object's removal (AutoDestroy) and the end of the collectable's entity.
#include "core/Components.h"
#include "obstacles/collectables/Collectable.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class TakeSystem {
public:
    /// For each arrived collectable: StaticData.TakeEffect at its position, its IQ added to the
    /// runner's UpdateAmount, the object destroyed when AutoDestroy, the entity destroyed.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<Wrappers::CollectableRef, Target, Finished>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
    Engine::Ecs::Injected<RuntimeData> _runtimeData;
};

}  // namespace Pellwick
