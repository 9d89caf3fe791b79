#pragma once
// Turns collectable contacts into flights to the runner (MoveToSystem carries them) or into
// direct credits (Finished at once, for TakeSystem).
#include "core/Components.h"
#include "obstacles/collectables/Collectable.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class TakeCollectableSystem {
public:
    /// For each touched collectable: Target = the runner's entity, then either a flight (trigger
    /// off, TransformRef, Moving at StaticData.CollectableSpeed, FinishRadius 0.3) or Finished;
    /// TriggerEnter is removed either way.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<Wrappers::CollectableRef, Wrappers::TriggerEnter>, Engine::Ecs::Exc<Moving>> _filter;
    Engine::Ecs::WorldRef _world;
    Engine::Ecs::Injected<StaticData> _staticData;
};

/// Distance to the runner under which a flying collectable counts as arrived, units.
inline constexpr float kCollectableFinishRadius = 0.3f;

}  // namespace Pellwick
