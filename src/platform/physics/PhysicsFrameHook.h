#pragma once
// Plugs physics into the frame loop: each fixed step the Runtime runs steps every scene's world
// and delivers that step's trigger-enter events. Register one with Runtime::SetPhysicsHook.
#include "platform/engine/FrameHooks.h"
#include "platform/physics/Physics.h"

namespace Engine {

class PhysicsFrameHook final : public PhysicsHook {
public:
    /// One fixed step of every world (`dt` is the fixed step, 0.02 s).
    void FixedStep(float dt) override { Physics::Simulate(dt); }
};

}  // namespace Engine
