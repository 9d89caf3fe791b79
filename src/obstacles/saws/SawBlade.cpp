/*
 * Turns a blade a little further each frame, at a rate independent of the frame rate.
 */
#include "obstacles/saws/SawBlade.h"

#include "platform/engine/Time.h"

namespace Pellwick {

void SawBlade::Update() {
    Engine::Transform* blade = Blade.Get();
    if (blade == nullptr) return;
    const Engine::Quaternion step = Engine::AngleAxis(Speed * Engine::Time::DeltaTime(), Axis);
    // Multiplied on the right, the step turns about the blade's own axis.
    blade->SetLocalRotation(blade->LocalRotation() * step);
}

}  // namespace Pellwick
