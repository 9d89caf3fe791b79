#include "obstacles/doors/DoorComponents.h"

#include "obstacles/doors/Door.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterDoorComponents(Engine::ComponentRegistry& registry) { registry.Register<Door>(); }

}  // namespace Pellwick
