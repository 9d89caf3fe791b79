#pragma once
// Moves an entity straight towards the transform of its target entity and marks it Finished once
// it is closer than its finish radius (collectables flying to the character).
#include "core/Components.h"
#include "platform/ecs/Ecs.h"

namespace Pellwick {

class MoveToSystem {
public:
    /// Steps every mover towards its target by speed times the smoothed frame duration.
    void Run();

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<TransformRef, Moving, Target, FinishRadius>> _filter;
};

}  // namespace Pellwick
