#pragma once
// The developer tools' component types: the slicing demo's (Orvan::Demo) and the debug panel's
// with its scene utilities (Pellwick).
namespace Engine {
class ComponentRegistry;
}

namespace Pellwick {

/// Registers PlayerScript, PhysicsController, GroundColliderScript, LevelManager, Sword,
/// Benchmarking, SpeedTest, GarbageTest, DebugScreen, ExposedValueSlider, DebugPanelSwitch,
/// DebugOnly, EarthSpinScript and EnableDepthTexture.
void RegisterToolsComponents(Engine::ComponentRegistry& registry);

}  // namespace Pellwick
