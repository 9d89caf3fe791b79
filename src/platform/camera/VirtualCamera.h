#pragma once
// A virtual camera: a pose the real camera can take, kept up to date from a follow target and a
// look-at target. Virtual cameras are switched by activating their game objects: the camera brain
// shows the most recently activated live one (see Best()). A virtual camera writes the pose it
// computes into its own transform, so other code can read where it stands.
#include <cstdint>
#include <span>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Engine {

/// Space in which `VirtualCamera::FollowOffset` and `VirtualCamera::Damping` are read.
enum class FollowSpace : std::int32_t {
    World,          ///< world axes: the offset does not turn with the target
    Target,         ///< the target's full rotation
    TargetHeading,  ///< the target's heading only (turn about world up), so pitch and roll do not tilt the camera
};

template <>
struct EnumNames<FollowSpace> {
    static constexpr const char* names[] = {"World", "Target", "TargetHeading"};
};

/// Position, rotation and vertical field of view (degrees) of a camera.
struct CameraPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation = IdentityRotation();
    float fieldOfView = 60.0f;
};

/// Fraction of the remaining distance closed in `dt` seconds by a damping of `dampingSeconds`:
/// after `dampingSeconds` of steady frames 99% of a step is closed, whatever the frame rate.
/// A damping of 0 (or less) closes everything at once.
float DampingFraction(float dt, float dampingSeconds);

class VirtualCamera final : public Behaviour {
    ENGINE_COMPONENT(VirtualCamera)
public:
    VirtualCamera() = default;

    /// The camera's position is the follow target's position plus `FollowOffset`; empty: the
    /// camera keeps its own transform's position.
    Ref<Transform> Follow;
    /// The camera turns to look at this target's position plus `LookAtOffset`; empty: the camera
    /// keeps its own transform's rotation.
    Ref<Transform> LookAt;
    /// Offset from the follow target, in units, read in `Space`.
    Vector3 FollowOffset{0, 3, -6};
    /// Axes of `FollowOffset` and `Damping`.
    FollowSpace Space = FollowSpace::TargetHeading;
    /// Seconds to close 99% of a follow step, per axis of `Space` (0: no lag on that axis).
    Vector3 Damping{1, 1, 1};
    /// Offset added to the look-at target's position, world units.
    Vector3 LookAtOffset{0, 0, 0};
    /// Seconds to close 99% of a turn towards the look-at target (0: turns at once).
    float LookAtDamping = 0.5f;
    /// Vertical field of view, degrees.
    float FieldOfView = 60.0f;
    /// Decides between cameras activated in the same brain step; higher wins.
    std::int32_t Priority = 10;

    void DescribeFields(FieldVisitor& v) override;

    /// The pose the camera holds now (its transform and `FieldOfView`).
    CameraPose State() const;
    /// Moves the camera towards its targets by `dt` seconds of damping. The first step after the
    /// camera becomes live jumps straight to the targets, so a camera never shows a stale pose.
    void StepState(float dt);
    /// Forgets the damped state, so the next step jumps to the targets.
    void SnapToTargets() { stateValid_ = false; }

    /// Live virtual cameras (object active in the hierarchy and component enabled), in activation order.
    static std::span<VirtualCamera* const> Live();
    /// The camera a brain shows: the live camera activated most recently; among cameras activated
    /// in the same brain step the highest `Priority` wins, then the later one. Null when none is live.
    static VirtualCamera* Best();
    /// Steps every live camera by `dt` seconds (the brain calls this once per frame).
    static void StepLive(float dt);
    /// Closes a brain step: cameras activated from now on count as more recent than those before.
    static void EndBrainStep();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Quaternion FollowFrame(const Transform& target) const;

    bool stateValid_ = false;
    std::uint64_t activationStep_ = 0;
    std::uint64_t activationOrder_ = 0;
};

}  // namespace Engine
