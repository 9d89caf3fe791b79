#include "obstacles/saws/SyncTransform.h"

namespace Pellwick {

// Late, so that it follows where the head was moved to in this frame.
void SyncTransform::LateUpdate() {
    if (const Engine::Transform* from = CopyFrom.Get()) GetTransform().SetPosition(from->Position());
}

}  // namespace Pellwick
