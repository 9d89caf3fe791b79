/*
 * Registers the behaviours used at the end of a level, from the finish to the result views, as the
 * first group in RegisterObstacleComponents.
 */
#include "obstacles/ObstacleComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "obstacles/FinalStage.h"
#include "obstacles/Finish.h"
#include "obstacles/MeterBoard.h"
#include "obstacles/ResultView.h"

namespace Pellwick {

void RegisterFinalStageComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Finish>();
    registry.Register<FinalStage>();
    registry.Register<MeterBoard>();
    registry.Register<ResultView>();
}

}  // namespace Pellwick
