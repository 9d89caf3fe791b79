/*
 * Deactivates the component's own object at start whenever the build is not a development one.
 */
#include "tools/DebugOnly.h"

#include "platform/engine/DevelopmentBuild.h"
#include "platform/engine/GameObject.h"

namespace Pellwick {

void DebugOnly::Start() {
    if (!Engine::IsDevelopmentBuild()) GetGameObject().SetActive(false);
}

}  // namespace Pellwick
