/*
 * Registers five behaviour types with the registry passed in; a further behaviour of this group
 * needs its own Register call here.
 */
#include "core/CoreComponents.h"

#include "core/AutoDestroyWithScale.h"
#include "core/CharacterView.h"
#include "core/HatPosition.h"
#include "core/HatView.h"
#include "core/RouteDescription.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterCoreComponents(Engine::ComponentRegistry& registry) {
    registry.Register<RouteDescription>();
    registry.Register<CharacterView>();
    registry.Register<HatView>();
    registry.Register<HatPosition>();
    registry.Register<AutoDestroyWithScale>();
}

}  // namespace Pellwick
