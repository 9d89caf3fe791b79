#pragma once
// Keeps its object at the world position of another transform (rotation and scale are its own).
// A head cut removes it from the copy of the top of the head that flies off with the upper piece.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Pellwick {

class SyncTransform final : public Engine::Behaviour {
    ENGINE_COMPONENT(SyncTransform)
public:
    /// The transform whose world position this object takes every frame.
    Engine::Ref<Engine::Transform> CopyFrom;

    void DescribeFields(Engine::FieldVisitor& v) override { v("CopyFrom", CopyFrom); }

protected:
    void LateUpdate() override;
};

}  // namespace Pellwick
