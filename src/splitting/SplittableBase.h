#pragma once
// The splittable behaviours' common settings and their two operations: Split (at once) and
// SplitAsync (geometry on a worker, callback on the main thread). The plane is in world space; the
// side its normal points to becomes posObject.


#include "platform/engine/Behaviour.h"
#include "platform/render/Material.h"
#include "platform/reactive/InplaceFunction.h"
#include "splitting/SplitResult.h"
#include "splitting/core/PointPlane.h"

namespace Orvan::Splitting {

/// Receives the result of an asynchronous split on the main thread: the pieces, or an empty
/// result when the plane missed.
using SplitResultCallback = Engine::InplaceFunction<void(const SplitResult&)>;

class SplittableBase : public Engine::Behaviour {
public:
    /// Material of both pieces' cap submesh.
    Engine::MaterialPtr CapMaterial;
    /// Lower corner of the cap texture rectangle.
    Engine::Vector2 CapUVMin{0, 0};
    /// Upper corner of the cap texture rectangle.
    Engine::Vector2 CapUVMax{1, 1};
    /// Velocity change (units/s) along the plane normal pushing the pieces apart; 0 or less: none.
    float SplitForce = 0.0f;
    /// Destroy the split mesh once the pieces have their own (the splitters set it on the pieces).
    bool DestroyOriginalMeshWhenSplit = false;

    /// Splits now. Empty result when the plane misses or the mesh is being split asynchronously;
    /// request errors (no mesh, unreadable mesh) are raised. Main thread.
    virtual SplitResult Split(const PointPlane& plane) = 0;
    /// Splits with the geometry on a worker; callback (may be empty) runs once on the main thread
    /// in a later frame, unless the request is dropped (mesh already being split) or fails on the
    /// worker (logged). Request errors are raised here. Main thread.
    virtual void SplitAsync(const PointPlane& plane, SplitResultCallback callback) = 0;

protected:
    /// Fields: CapMaterial, CapUVMin, CapUVMax, SplitForce, DestroyOriginalMeshWhenSplit.
    void DescribeBaseFields(Engine::FieldVisitor& v);
    /// Starts ResetCenterOfMassNextFrame(result) on this behaviour while it is active.
    void StartCenterOfMassReset(const SplitResult& result);
};

}  // namespace Orvan::Splitting
