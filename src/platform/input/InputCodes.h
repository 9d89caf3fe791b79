#pragma once
// Names of the keys, axes and virtual buttons the game and the slicing demo read.
#include <cstdint>

namespace Engine {

/// Keyboard keys, by what is printed on them (US layout).
enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Tab, Backspace, Backquote,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

/// Axes: Move from the keys (-1, 0 or 1); Look from the mouse (pixels moved this frame, y up).
enum class Axis : std::uint8_t {
    MoveX,  ///< D or Right minus A or Left
    MoveY,  ///< W or Up minus S or Down
    LookX,
    LookY,
};

/// Mouse buttons. The left one is also the primary pointer.
enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };

/// Virtual buttons made of keys and the pointer.
enum class Button : std::uint8_t {
    Jump,    ///< Space
    Fire,    ///< the primary pointer (left mouse button or first touch)
    Cancel,  ///< Escape
    Submit,  ///< Enter
};

}  // namespace Engine
