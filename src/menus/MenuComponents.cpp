/*
 * Hands the registry a flat list of menu component types, the screens together with helpers such
 * as CoinFlight; a component type added to the menus needs its own Register line here.
 */
#include "menus/MenuComponents.h"

#include "menus/CoinFlight.h"
#include "menus/SkinIconStudio.h"
#include "menus/UI.h"
#include "platform/engine/ComponentRegistry.h"

namespace Pellwick {

void RegisterMenuComponents(Engine::ComponentRegistry& registry) {
    registry.Register<UI>();
    registry.Register<MenuScreen>();
    registry.Register<GameScreen>();
    registry.Register<WinScreen>();
    registry.Register<CoinFlight>();
    registry.Register<LoseScreen>();
    registry.Register<SettingsScreen>();
    registry.Register<SwitchToggle>();
    registry.Register<SkinScreen>();
    registry.Register<SkinButton>();
    registry.Register<SkinIconStudio>();
}

}  // namespace Pellwick
