/*
 * Computes each pose from its arguments alone, as degrees per bone plus a hip offset in hip
 * heights. Bones a function does not set keep a zero offset, which is the rest pose. Idle, Run and
 * Fly repeat through sines, HeadStrike and Death follow a clamped progress, and Stumble adds its
 * own motion on top of Run. Blend mixes two such poses for cross-fades.
 */
#include "platform/anim/CharacterPoses.h"

#include <cmath>

#include "platform/engine/Math.h"

namespace Engine {

// Mixes the Euler angles number by number, so each angle takes the straight path between its two
// values: -88 to 70 degrees passes through -9 at w = 0.5. The weight is not clamped here.
RigPose Blend(const RigPose& a, const RigPose& b, float w) {
    RigPose out;
    for (std::size_t i = 0; i < kBoneCount; ++i) out.rotation[i] = glm::mix(a.rotation[i], b.rotation[i], w);
    out.hipsOffset = glm::mix(a.hipsOffset, b.hipsOffset, w);
    return out;
}

namespace CharacterPoses {

namespace {
constexpr float kTwoPi = 6.28318530717959f;
}  // namespace

RigPose Idle(float time) {
    // Peaks at 0.8 s, where the spine is at -1.5 degrees and the arms stand 5.5 degrees out from
    // the body.
    const float breath = std::sin(kTwoPi * time / 3.2f);
    RigPose p;
    p[Bone::Spine] = {-1.5f * breath, 0, 0};  // the chest lifts on the in-breath
    p[Bone::Head] = {1.0f * breath, 0, 0};
    p[Bone::LeftArm] = {0, 0, -(4.0f + 1.5f * breath)};
    p[Bone::RightArm] = {0, 0, 4.0f + 1.5f * breath};
    p.hipsOffset = {0, 0.01f * breath, 0};
    return p;
}

RigPose Run(float phase) {
    const float angle = kTwoPi * phase;
    const float swing = std::sin(angle);
    RigPose p;
    // At phase 0.25 swing is 1: the left leg is 35 degrees forward and the right one 35 degrees
    // back. At 0.75 they have changed places.
    p[Bone::LeftLeg] = {-35.0f * swing, 0, 0};
    p[Bone::RightLeg] = {35.0f * swing, 0, 0};
    // Arms swing against the leg of their side.
    p[Bone::LeftArm] = {30.0f * swing, 0, -8.0f};
    p[Bone::RightArm] = {-30.0f * swing, 0, 8.0f};
    p[Bone::Spine] = {12.0f, 6.0f * swing, 0};
    p[Bone::Head] = {-6.0f, -3.0f * swing, 0};  // keeps the eyes on the road over the lean
    p[Bone::Hips] = {0, -4.0f * swing, 0};
    // Highest when the legs pass under the body, twice a stride.
    p.hipsOffset = {0, 0.05f * (std::fabs(std::cos(angle)) - 0.5f), 0};
    return p;
}

RigPose Fly(float time) {
    const float flutter = std::sin(kTwoPi * 2.0f * time);
    RigPose p;
    p[Bone::Hips] = {70.0f, 0, 0};
    p[Bone::Head] = {-50.0f, 0, 0};
    p[Bone::LeftArm] = {-165.0f, 0, -10.0f};
    p[Bone::RightArm] = {-165.0f, 0, 10.0f};
    p[Bone::LeftLeg] = {5.0f + 6.0f * flutter, 0, 0};
    p[Bone::RightLeg] = {5.0f - 6.0f * flutter, 0, 0};
    // Bobs between 0.07 and 0.13 hip heights, on a slower cycle than the legs.
    p.hipsOffset = {0, 0.1f + 0.03f * std::sin(kTwoPi * 0.8f * time), 0};
    return p;
}

RigPose Jump() {
    RigPose p;
    p[Bone::LeftLeg] = {-75.0f, 0, -5.0f};
    p[Bone::RightLeg] = {-75.0f, 0, 5.0f};
    p[Bone::LeftArm] = {-110.0f, 0, -20.0f};
    p[Bone::RightArm] = {-110.0f, 0, 20.0f};
    p[Bone::Spine] = {20.0f, 0, 0};
    p[Bone::Head] = {-10.0f, 0, 0};
    p.hipsOffset = {0, 0.1f, 0};
    return p;
}

RigPose HeadStrike(float u) {
    // Without the clamp the squared recovery would grow again past u = 1. The hit is 0.5 at u =
    // 0.075, 1 at 0.15, 0.25 at 0.575 and 0 at 1.
    u = Clamp01(u);
    // A sharp hit at 15% of the strike, then an eased recovery.
    const float hit = u < 0.15f ? u / 0.15f : std::pow((1.0f - u) / 0.85f, 2.0f);
    RigPose p;
    p[Bone::Head] = {-40.0f * hit, 0, 0};
    p[Bone::Spine] = {-18.0f * hit, 0, 0};
    p[Bone::LeftArm] = {-35.0f * hit, 0, -4.0f - 20.0f * hit};
    p[Bone::RightArm] = {-35.0f * hit, 0, 4.0f + 20.0f * hit};
    p[Bone::LeftLeg] = {-10.0f * hit, 0, 0};
    p[Bone::RightLeg] = {-10.0f * hit, 0, 0};
    p.hipsOffset = {0, -0.03f * hit, -0.06f * hit};
    return p;
}

RigPose Stumble(float u, float runPhase) {
    // Zero at both ends and 1 halfway, so the stumble starts and ends exactly on the Run pose for
    // that phase.
    const float trip = std::sin(Pi * Clamp01(u));
    RigPose p = Run(runPhase);
    p[Bone::Spine].x += 35.0f * trip;
    p[Bone::Head].x -= 15.0f * trip;
    p[Bone::Hips].x += 12.0f * trip;
    p[Bone::LeftArm].x -= 70.0f * trip;
    p[Bone::RightArm].x -= 70.0f * trip;
    p[Bone::RightLeg].x += 30.0f * trip;  // the foot that caught
    p[Bone::LeftLeg].x -= 25.0f * trip;
    p.hipsOffset.y -= 0.12f * trip;
    return p;
}

RigPose Death(float u) {
    u = Clamp01(u);
    // Fast at first, then slowing: at u = 0.5 the fall is 0.75 and the hips are at -66 degrees.
    // The clamp above matters, since past 1 this curve would raise the body again.
    const float fall = 1.0f - (1.0f - u) * (1.0f - u);
    RigPose p;
    p[Bone::Hips] = {-88.0f * fall, 0, 0};
    // Pelvis down near the floor and a little back of where the runner stood.
    p.hipsOffset = {0, -0.85f * fall, -0.2f * fall};
    p[Bone::Head] = {-15.0f * fall, 0, 0};
    p[Bone::Spine] = {-5.0f * fall, 0, 0};
    p[Bone::LeftArm] = {-20.0f * fall, 0, -70.0f * fall};
    p[Bone::RightArm] = {-20.0f * fall, 0, 70.0f * fall};
    p[Bone::LeftLeg] = {-15.0f * fall, 0, -6.0f * fall};
    p[Bone::RightLeg] = {-5.0f * fall, 0, 6.0f * fall};
    return p;
}

}  // namespace CharacterPoses
}  // namespace Engine
