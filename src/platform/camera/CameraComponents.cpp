/*
 * Passes both camera component types to the caller's registry as template arguments and keeps no
 * state itself.
 */
#include "platform/camera/CameraComponents.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/engine/ComponentRegistry.h"

namespace Engine {

void RegisterCameraComponents(ComponentRegistry& registry) {
    registry.Register<VirtualCamera>();
    registry.Register<CameraBrain>();
}

}  // namespace Engine
