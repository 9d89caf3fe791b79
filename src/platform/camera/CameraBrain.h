#pragma once
// The brain sits on the main camera's object and moves that object to the pose of the virtual
// camera that is shown (VirtualCamera::Best()). When the shown camera changes it blends from where
// the camera was to the new one over `BlendTime` seconds, eased in and out; a blend cut short by
// another switch starts the next blend from wherever the camera is. The frame loop calls
// UpdateAll() once per frame after the late updates, through FrameHook().
//
// The brain moves only its own transform; the field of view it computes is read by the renderer's
// camera through FieldOfView().
#include <span>

#include "platform/camera/VirtualCamera.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Ref.h"

namespace Engine {

class CameraBrain final : public Behaviour {
    ENGINE_COMPONENT(CameraBrain)
public:
    CameraBrain() = default;

    /// Seconds of a blend between two virtual cameras (0: cut at once).
    float BlendTime = 0.8f;
    /// Field of view (degrees) until the first virtual camera is shown.
    float DefaultFieldOfView = 60.0f;

    void DescribeFields(FieldVisitor& v) override;

    /// Steps the live virtual cameras by `dt` seconds, picks the one to show and moves this
    /// object to the (blended) pose. Allocation-free.
    void UpdateBrain(float dt);
    /// UpdateBrain on every live brain; the frame loop's hook after late updates. A game has one brain.
    static void UpdateAll(float dt);
    /// The frame loop's camera hook: runs UpdateAll with the frame's DeltaTime.
    static CameraHook& FrameHook();
    /// Live brains in activation order.
    static std::span<CameraBrain* const> Live();

    /// The virtual camera being shown (the blend's destination while blending); null before the first.
    VirtualCamera* ActiveCamera() const { return active_.Get(); }
    /// True while a blend between two cameras runs.
    bool IsBlending() const { return blending_; }
    /// Eased progress of the running blend in [0, 1]; 1 when not blending.
    float BlendWeight() const;
    /// The pose the brain put on its transform in its last update (with the blended field of view).
    const CameraPose& Output() const { return output_; }
    /// Vertical field of view to render with, degrees.
    float FieldOfView() const { return output_.fieldOfView; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartBlend(VirtualCamera* from);

    Ref<VirtualCamera> active_;
    /// The camera a blend comes from, while it stays live; otherwise its last pose in `from_`.
    Ref<VirtualCamera> blendFrom_;
    CameraPose from_;
    CameraPose output_;
    float blendElapsed_ = 0.0f;
    bool blending_ = false;
    bool hasShown_ = false;
};

}  // namespace Engine
