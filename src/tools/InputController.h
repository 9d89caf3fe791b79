#pragma once
// The slicing demo's input map, read from the engine's input each frame: the demo's one way to it.
namespace Orvan::Demo {

class InputController {
public:
    /// Mouse motion to look-axis units (the engine's axes report pixels).
    static constexpr float kMouseSensitivity = 0.1f;

    /// "Horizontal": D or Right minus A or Left.
    static float RunXAxis();
    /// "Vertical": W or Up minus S or Down.
    static float RunYAxis();
    /// "Mouse X": motion to the right this frame.
    static float LookXAxis();
    /// "Mouse Y", negated: positive when the mouse moved down (the view tilts down).
    static float LookYAxis();
    /// Button "Jump" (Space) pressed this frame.
    static bool JumpButtonDown();
    /// Right mouse button pressed / released this frame / held.
    static bool InteractButtonDown();
    static bool InteractButtonUp();
    static bool InteractButton();
    /// Left mouse button pressed this frame.
    static bool SplitButtonDown();
    /// Keys R, T and Escape pressed this frame.
    static bool RestartButtonDown();
    static bool WireframeButtonDown();
    static bool MenuButtonDown();
    /// Keys Z and X held: the cutting plane turns one way or the other.
    static bool TurnPlaneLeftButton();
    static bool TurnPlaneRightButton();

    /// Locks the cursor in the window (the mouse turns the view) or frees it; nothing without input.
    static void LockCursor(bool locked);
    /// Whether the mouse turns the view: the cursor is locked, or no input exists to free it.
    static bool CursorLocked();
};

}  // namespace Orvan::Demo
