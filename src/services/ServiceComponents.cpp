/*
 * Enters the ad wrapper in the given component registry, the one type registered here.
 */
#include "services/ServiceComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

void RegisterServiceComponents(Engine::ComponentRegistry& registry) { registry.Register<Wrappers::IronSourceWrapper>(); }

}  // namespace Pellwick
