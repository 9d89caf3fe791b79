#pragma once
// Marks a hat stand: where a knocked-off hat flies back to (SceneData.HatPositions).
#include "platform/engine/Behaviour.h"

namespace Pellwick {

class HatPosition final : public Engine::Behaviour {
    ENGINE_COMPONENT(HatPosition)
};

}  // namespace Pellwick
