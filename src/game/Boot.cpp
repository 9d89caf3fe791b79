/*
 * Fills the StaticData slot before Helper::FullInit runs, then yields one frame before asking for
 * the level. Without a tuning record the coroutine never starts, so neither the initialisation nor
 * the load takes place.
 */
#include "game/Boot.h"

#include "core/Helper.h"
#include "core/StaticData.h"
#include "game/StartupSequence.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"

namespace Pellwick {

void Boot::Start() {
    if (!StaticData) StaticData = StaticData::Asset();
    if (!StaticData) {
        Engine::Log::Error("Boot: no StaticData (the tuning record was not loaded); staying in the boot scene", this);
        return;
    }
    StartRoutine(BootRoutine());
}

Engine::Routine Boot::BootRoutine() {
    Engine::Service<Pellwick::StaticData>::Set(StaticData);
    Helper::FullInit();
    co_await Engine::NextFrame();
    Helper::LoadLevel(false);
}

}  // namespace Pellwick
