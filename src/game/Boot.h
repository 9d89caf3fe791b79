#pragma once
// The boot scene's behaviour: puts the tuning asset into its slot, runs the start-up sequence,
// waits one frame and loads the level of Progress.CurrentLevel.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"

namespace Pellwick {

struct StaticData;

class Boot final : public Engine::Behaviour {
    ENGINE_COMPONENT(Boot)
public:
    /// The tuning asset; empty: the one the game was loaded with (StaticData::Asset()).
    Pellwick::StaticData* StaticData = nullptr;

protected:
    void Start() override;

private:
    Engine::Routine BootRoutine();
};

}  // namespace Pellwick
