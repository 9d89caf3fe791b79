/*
 * Makes the door behaviours known to the component registry, so that authored content can use
 * them.
 */
#include "obstacles/doors/DoorComponents.h"

#include "obstacles/doors/Door.h"
#include "obstacles/doors/DoorPassCue.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterDoorComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Door>();
    registry.Register<DoorPassCue>();
}

}  // namespace Pellwick
