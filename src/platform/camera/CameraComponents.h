#pragma once
// Makes the camera components known to content loading and template copying.
namespace Engine {

class ComponentRegistry;

/// Registers VirtualCamera and CameraBrain under their content names.
void RegisterCameraComponents(ComponentRegistry& registry);

}  // namespace Engine
