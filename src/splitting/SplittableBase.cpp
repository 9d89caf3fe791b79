#include "splitting/SplittableBase.h"

#include "splitting/EngineSplitterBase.h"

namespace Orvan::Splitting {

void SplittableBase::DescribeBaseFields(Engine::FieldVisitor& v) {
    v("CapMaterial", CapMaterial);
    v("CapUVMin", CapUVMin);
    v("CapUVMax", CapUVMax);
    v("SplitForce", SplitForce);
    v("DestroyOriginalMeshWhenSplit", DestroyOriginalMeshWhenSplit);
}

void SplittableBase::StartCenterOfMassReset(const SplitResult& result) {
    // A deactivated source takes no routine; the recomputation is then skipped, as when the caller
    // deactivates it before the next frame.
    if (GetGameObject().ActiveInHierarchy()) StartRoutine(EngineSplitterBase::ResetCenterOfMassNextFrame(result));
}

}  // namespace Orvan::Splitting
