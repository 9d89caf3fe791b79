#pragma once
// The character rig the animator poses: seven bones found by name among the descendants of the
// animator's object. The intended hierarchy of a character template:
//
//   <character root>            (Animator here)
//     Hips                      pelvis; its local y above the root is the hip height
//       Spine                   chest, a little above the hips
//         Head
//         LeftArm               shoulder joint, the arm hanging down (-Y), on the -X side
//         RightArm              on the +X side
//       LeftLeg                 hip joint, the leg hanging down (-Y), on the -X side
//       RightLeg                on the +X side
//
// Each bone is the joint the limb turns about, with the limb's mesh as a child or on the bone's
// object. Bones may be missing; the others are still posed. The pose the bones have when the
// animator binds them is their rest pose, and every animated pose is an offset from it. The
// animator owns the bones' local poses: code that turns or moves the character (its heading, a
// jump) works on the root or an object between the root and Hips, never on a bone.
//
// Angles follow the engine's axes (Y up, +Z forward, +X right): a positive rotation about a
// bone's X axis leans the spine or head forward and swings a hanging arm or leg backwards; a
// positive rotation about Z swings a hanging limb towards +X.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/engine/Math.h"

namespace Engine {

enum class Bone : std::int32_t { Hips, Spine, Head, LeftArm, RightArm, LeftLeg, RightLeg };

inline constexpr std::size_t kBoneCount = 7;

/// The object name the animator looks for ("Hips", "LeftArm", ...).
constexpr const char* BoneName(Bone bone) {
    constexpr const char* names[kBoneCount] = {"Hips", "Spine", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
    return names[static_cast<std::size_t>(bone)];
}

/// A pose as offsets from the rest pose: Euler angles in degrees per bone (applied after the rest
/// rotation, in the bone's local axes) and a move of the hips in hip heights (so one pose fits
/// tall and short characters).
struct RigPose {
    std::array<Vector3, kBoneCount> rotation{};
    Vector3 hipsOffset{0, 0, 0};

    Vector3& operator[](Bone bone) { return rotation[static_cast<std::size_t>(bone)]; }
    const Vector3& operator[](Bone bone) const { return rotation[static_cast<std::size_t>(bone)]; }
};

/// `a` blended towards `b` by `w` in [0, 1].
RigPose Blend(const RigPose& a, const RigPose& b, float w);

}  // namespace Engine
