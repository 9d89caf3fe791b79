/*
 * Makes the tool components known to the registry passed in, one call for each type, and keeps no
 * state of its own.
 */
#include "tools/ToolsComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "tools/Benchmarking.h"
#include "tools/DebugOnly.h"
#include "tools/DebugPanelSwitch.h"
#include "tools/DebugScreen.h"
#include "tools/EarthSpinScript.h"
#include "tools/EnableDepthTexture.h"
#include "tools/ExposedValueSlider.h"
#include "tools/GarbageTest.h"
#include "tools/GroundColliderScript.h"
#include "tools/LevelManager.h"
#include "tools/PhysicsController.h"
#include "tools/PlayerScript.h"
#include "tools/SpeedTest.h"
#include "tools/Sword.h"

namespace Pellwick {

// Types are named at compile time, so a new tool component needs both its header included above
// and a line here.
void RegisterToolsComponents(Engine::ComponentRegistry& registry) {
    registry.Register<Orvan::Demo::PlayerScript>();
    registry.Register<Orvan::Demo::PhysicsController>();
    registry.Register<Orvan::Demo::GroundColliderScript>();
    registry.Register<Orvan::Demo::LevelManager>();
    registry.Register<Orvan::Demo::Sword>();
    registry.Register<Orvan::Demo::Benchmarking>();
    registry.Register<Orvan::Demo::SpeedTest>();
    registry.Register<Orvan::Demo::GarbageTest>();
    // From here on the types belong to this function's own namespace and need no qualifier, unlike
    // the demo's above.
    registry.Register<DebugScreen>();
    registry.Register<ExposedValueSlider>();
    registry.Register<DebugPanelSwitch>();
    registry.Register<DebugOnly>();
    registry.Register<EarthSpinScript>();
    registry.Register<EnableDepthTexture>();
}

}  // namespace Pellwick
