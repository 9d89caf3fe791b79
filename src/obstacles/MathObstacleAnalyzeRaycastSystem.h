#pragma once
// Judges forward-ray hits on math gates: the right answer breaks, a wrong one takes all the IQ.
// Its behaviour comes with its subsystem; until then it holds its filter and runs nothing.
#include "core/Components.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

struct RuntimeData;
struct StaticData;
class SceneData;

class MathObstacleAnalyzeRaycastSystem {
public:
    /// Once per pass; nothing yet.
    void Run() {}

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<CharacterRef, RaycastInfo>, Engine::Ecs::Exc<Stopped, Dead>> _filter;
    Engine::Ecs::Injected<StaticData> _staticData;
};

}  // namespace Pellwick
