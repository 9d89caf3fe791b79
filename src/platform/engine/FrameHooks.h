#pragma once
// The places where other modules plug into the frame loop. Each module implements its interface and
// registers one instance with the Runtime (Runtime::SetPhysicsHook and so on), so the engine layer
// knows none of them. Hooks run on the main thread, in the frame order documented in Runtime.h.
namespace Engine {

/// Step 1: reads the input source (window events or a script) for the frame.
class InputHook {
public:
    virtual ~InputHook() = default;
    /// Takes the input of the frame that starts at game time `gameTime` (seconds).
    virtual void PollInput(double gameTime) = 0;
};

/// Step 1, right after input: the UI event system routes pointer presses and clicks to UI
/// elements, so that buttons have reacted (and the pointer-over-UI test is current) before any
/// behaviour updates.
class UiHook {
public:
    virtual ~UiHook() = default;
    virtual void RouteInput() = 0;
};

/// Step 2: one fixed physics step; trigger-enter events are dispatched inside, after the step.
class PhysicsHook {
public:
    virtual ~PhysicsHook() = default;
    /// Advances the physics world by `dt` seconds (the fixed step, 0.02).
    virtual void FixedStep(float dt) = 0;
};

/// Step 4, after routines: advances the running tweens.
class TweenHook {
public:
    virtual ~TweenHook() = default;
    /// Advances by `dt` seconds of game time (the frame's DeltaTime).
    virtual void Advance(float dt) = 0;
};

/// Step 5, after the late updates: the camera brain places the camera (blends, follow targets).
class CameraHook {
public:
    virtual ~CameraHook() = default;
    /// `dt`: the frame's DeltaTime, seconds.
    virtual void UpdateCameras(float dt) = 0;
};

/// Step 6: draws the frame (never called in headless runs).
class RenderHook {
public:
    virtual ~RenderHook() = default;
    virtual void Render() = 0;
};

}  // namespace Engine
