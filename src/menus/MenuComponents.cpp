#include "menus/MenuComponents.h"

#include "menus/UI.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterMenuComponents(Engine::ComponentRegistry& registry) {
    registry.Register<UI>();
    registry.Register<MenuScreen>();
    registry.Register<GameScreen>();
    registry.Register<WinScreen>();
    registry.Register<LoseScreen>();
}

}  // namespace Pellwick
