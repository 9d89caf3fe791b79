/*
 * Answers a request for the final sequence with a logged warning, leaving the character untouched.
 */
#include "obstacles/FinalStage.h"

#include "platform/engine/Log.h"

namespace Pellwick {

void FinalStage::StartMoving(CharacterView* character) {
    (void)character;
    Engine::Log::Warning("FinalStage: final sequence requested, but the carry and measuring are not built yet", this);
}

}  // namespace Pellwick
