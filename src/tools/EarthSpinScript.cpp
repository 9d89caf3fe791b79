/*
 * Adds speed times the frame time each frame: 10 over 0.02 s gives 0.2 degrees.
 */
#include "tools/EarthSpinScript.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Pellwick {

void EarthSpinScript::Update() { GetGameObject().GetTransform().Rotate({0.0f, speed * Engine::Time::DeltaTime(), 0.0f}, false); }

}  // namespace Pellwick
