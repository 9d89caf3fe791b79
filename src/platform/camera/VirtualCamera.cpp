/*
 * Keeps the list of live virtual cameras, moves each towards its targets and ranks them. Enabling
 * a camera stamps it with the current brain step and a running number; Best() compares those
 * stamps and EndBrainStep() advances the step. StepState reads the camera's own transform as the
 * damped state and writes the new pose back, so moving that transform from outside changes where
 * the next step starts.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"

namespace Engine {

namespace {

// Live cameras in activation order. Sized once, so switching cameras in play does not allocate.
struct LiveCameras {
    std::vector<VirtualCamera*> cameras;
    std::uint64_t brainStep = 0;
    std::uint64_t nextOrder = 1;
    LiveCameras() { cameras.reserve(32); }
};

LiveCameras& Registry() {
    static LiveCameras registry;
    return registry;
}

// Share of a step still open after the damping time has passed.
constexpr float kResidual = 0.01f;

}  // namespace

float DampingFraction(float dt, float dampingSeconds) {
    // Written as negated comparisons so that NaN also takes these branches.
    if (!(dampingSeconds > 0.0f)) return 1.0f;
    if (!(dt > 0.0f)) return 0.0f;
    // Exponential decay makes the result independent of frame length. With 1 second of damping, a
    // 0.5 s step closes 1 - 0.01^0.5 = 0.9; two of them leave 0.1 * 0.1 = 0.01, the same as one
    // step of 1 s.
    return 1.0f - std::pow(kResidual, dt / dampingSeconds);
}

void VirtualCamera::DescribeFields(FieldVisitor& v) {
    v("Follow", Follow);
    v("LookAt", LookAt);
    v("FollowOffset", FollowOffset);
    v("Space", Space);
    v("Damping", Damping);
    v("LookAtOffset", LookAtOffset);
    v("LookAtDamping", LookAtDamping);
    v("FieldOfView", FieldOfView);
    v("Priority", Priority);
}

CameraPose VirtualCamera::State() const {
    const Transform& t = GetTransform();
    return CameraPose{t.Position(), t.Rotation(), FieldOfView};
}

Quaternion VirtualCamera::FollowFrame(const Transform& target) const {
    switch (Space) {
        case FollowSpace::World: return IdentityRotation();
        case FollowSpace::Target: return target.Rotation();
        case FollowSpace::TargetHeading: {
            Vector3 forward = target.Forward();
            forward.y = 0.0f;
            if (glm::length(forward) < 1e-5f) {
                // Looking straight up or down: the heading is where the target's top points.
                forward = target.Up() * (target.Forward().y > 0.0f ? -1.0f : 1.0f);
                forward.y = 0.0f;
            }
            return glm::length(forward) < 1e-5f ? IdentityRotation() : LookRotation(forward, Vectors::Up);
        }
    }
    return IdentityRotation();
}

void VirtualCamera::StepState(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    Transform& self = GetTransform();
    Vector3 position = self.Position();
    Quaternion rotation = self.Rotation();

    if (const Transform* target = Follow.Get()) {
        const Quaternion frame = FollowFrame(*target);
        const Vector3 desired = target->Position() + frame * FollowOffset;
        if (stateValid_) {
            // The gap is turned into the follow frame so that each axis gets its own damping, then
            // turned back to world axes below.
            const Vector3 local = glm::inverse(frame) * (desired - position);
            const Vector3 closed(local.x * DampingFraction(dt, Damping.x), local.y * DampingFraction(dt, Damping.y),
                                 local.z * DampingFraction(dt, Damping.z));
            position += frame * closed;
        } else {
            position = desired;
        }
    }

    if (const Transform* target = LookAt.Get()) {
        // Uses the position just computed, so the camera aims from where it will stand, not from
        // where it was.
        const Vector3 toTarget = target->Position() + LookAtOffset - position;
        // A target at the camera's own position gives no direction, so the rotation is kept.
        if (glm::length(toTarget) > 1e-5f) {
            const Quaternion desired = LookRotation(toTarget, Vectors::Up);
            rotation = stateValid_ ? glm::slerp(rotation, desired, DampingFraction(dt, LookAtDamping)) : desired;
        }
    }

    self.SetPositionAndRotation(position, rotation);
    stateValid_ = true;
}

void VirtualCamera::OnEnable() {
    LiveCameras& r = Registry();
    activationStep_ = r.brainStep;
    activationOrder_ = r.nextOrder++;
    // A camera that comes back after being off jumps to its targets instead of gliding from its
    // old pose.
    stateValid_ = false;
    r.cameras.push_back(this);
}

void VirtualCamera::OnDisable() {
    auto& cameras = Registry().cameras;
    const auto it = std::find(cameras.begin(), cameras.end(), this);
    if (it != cameras.end()) cameras.erase(it);
}

std::span<VirtualCamera* const> VirtualCamera::Live() { return Registry().cameras; }

VirtualCamera* VirtualCamera::Best() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : Registry().cameras) {
        // The activation step outranks Priority: a camera with priority 5 activated in step 4
        // beats one with priority 20 from step 3. Within one step the 20 wins, and equal
        // priorities fall to the higher activationOrder_, which is unique, so there are no ties.
        if (!best || c->activationStep_ > best->activationStep_ ||
            (c->activationStep_ == best->activationStep_ &&
             (c->Priority > best->Priority ||
              (c->Priority == best->Priority && c->activationOrder_ > best->activationOrder_)))) {
            best = c;
        }
    }
    return best;
}

void VirtualCamera::StepLive(float dt) {
    for (VirtualCamera* c : Registry().cameras) c->StepState(dt);
}

void VirtualCamera::EndBrainStep() { ++Registry().brainStep; }

}  // namespace Engine
