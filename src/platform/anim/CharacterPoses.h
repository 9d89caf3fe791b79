#pragma once
// The procedural poses of the character, as functions of the time spent in a state. Pure: no
// state of their own, so the animator (and tests) can sample them at any time.
#include "platform/anim/Rig.h"

namespace Engine::CharacterPoses {

/// Standing and breathing; `time` in seconds, one breath every 3.2 s.
RigPose Idle(float time);
/// Running; `phase` counts strides (one left and one right step per 1.0).
RigPose Run(float phase);
/// Flying forward, body level, arms ahead; `time` in seconds.
RigPose Fly(float time);
/// Tucked in the air: knees and arms up.
RigPose Jump();
/// A knock on the forehead: the head snaps back and recovers; `u` in [0, 1] of the strike.
RigPose HeadStrike(float u);
/// A trip while running: the body pitches forward, arms out to catch, and recovers; `u` in [0, 1]
/// of the stumble, `runPhase` the stride phase the legs keep running with.
RigPose Stumble(float u, float runPhase);
/// Falling on the back; `u` in [0, 1] of the fall, the pose held from 1 on.
RigPose Death(float u);

}  // namespace Engine::CharacterPoses
