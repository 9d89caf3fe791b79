#pragma once
// What one split produced: the two pieces' root objects and the objects that show their meshes.

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Orvan::Splitting {

struct SplitResult {
    /// Root object of the piece on the positive side (where the plane normal points).
    Engine::Ref<Engine::GameObject> posObject;
    /// Root object of the piece on the negative side.
    Engine::Ref<Engine::GameObject> negObject;
    /// The object in posObject's hierarchy that shows the positive mesh (gets its mesh collider).
    Engine::Ref<Engine::GameObject> posMeshObject;
    /// The same for the negative piece.
    Engine::Ref<Engine::GameObject> negMeshObject;

    /// The empty result: nothing was cut.
    SplitResult() = default;
    /// The four objects, in field order.
    SplitResult(Engine::GameObject* posObject, Engine::GameObject* negObject, Engine::GameObject* posMeshObject,
                Engine::GameObject* negMeshObject)
        : posObject(posObject), negObject(negObject), posMeshObject(posMeshObject), negMeshObject(negMeshObject) {}

    /// True when all four references are empty.
    bool IsEmpty() const { return !posObject && !negObject && !posMeshObject && !negMeshObject; }
};

}  // namespace Orvan::Splitting
