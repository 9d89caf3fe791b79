/*
 * Enters the behaviours of the finish line and the measuring stage into the component registry in
 * one call, so the caller needs only this function and not their headers.
 */
#include "obstacles/final/FinalStageComponents.h"

#include "obstacles/final/FinalFraming.h"
#include "obstacles/final/FinalStage.h"
#include "obstacles/final/Finish.h"
#include "obstacles/final/MeterBoard.h"
#include "obstacles/final/ResultView.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterFinalStageComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Finish>();
    registry.Register<FinalStage>();
    registry.Register<FinalFraming>();
    registry.Register<MeterBoard>();
    registry.Register<ResultView>();
}

}  // namespace Pellwick
