/*
 * Adds the pickup behaviour that registers its own entity to the component registry.
 */
#include "obstacles/collectables/CollectableComponents.h"

#include "obstacles/collectables/Collectable.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterCollectableComponents(Engine::ComponentRegistry& registry) { registry.Register<Wrappers::Collectable>(); }

}  // namespace Pellwick
