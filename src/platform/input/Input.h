#pragma once
// The input of the current frame: the primary pointer (the mouse, or the first finger on a touch
// screen), the keys, the mouse buttons, the axes and the virtual buttons. The frame loop polls it first thing each
// frame (it is the Runtime's InputHook); everything else reads it during the frame.
//
// Pointer positions are in pixels with the origin at the bottom left and y up, like the screen and
// the GL window. A press and a release within one frame both show: Pressed() and Released() are
// true and Held() false.
#include <array>
#include <cstdint>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Math.h"
#include "platform/input/InputCodes.h"
#include "platform/input/InputSource.h"

namespace Engine {

/// The primary pointer in the current frame.
struct PointerState {
    /// Down at the end of the frame's events.
    bool held = false;
    /// Went down during this frame's events.
    bool pressed = false;
    /// Went up during this frame's events.
    bool released = false;
    /// Last known position, pixels (bottom-left origin, y up).
    Vector2 position{0.0f, 0.0f};
    /// How far the position moved during this frame, pixels.
    Vector2 delta{0.0f, 0.0f};
};

class Input final : public InputHook {
public:
    /// Screen size until a source says otherwise: the portrait size of headless runs.
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The live instance; the app (or a test) creates exactly one at a time.
    static Input& Instance();
    static bool HasInstance();

    /// Where input comes from (not owned; null: nothing happens).
    void SetSource(InputSource* source) { source_ = source; }
    InputSource* Source() const { return source_; }

    /// Frame step 1: starts a new frame of input and lets the source feed it.
    void PollInput(double gameTime) override;

    // The primary pointer.
    const PointerState& Pointer() const { return pointer_; }
    bool PointerHeld() const { return pointer_.held; }
    bool PointerPressed() const { return pointer_.pressed; }
    bool PointerReleased() const { return pointer_.released; }
    Vector2 PointerPosition() const { return pointer_.position; }

    /// Size of the screen the pointer moves on, pixels.
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }

    /// The key is down / went down this frame / went up this frame.
    bool GetKey(Key key) const { return Flags(key) & kHeld; }
    bool GetKeyDown(Key key) const { return Flags(key) & kWentDown; }
    bool GetKeyUp(Key key) const { return Flags(key) & kWentUp; }
    /// Current value of an axis (see Axis).
    float GetAxis(Axis axis) const;
    bool GetButton(Button button) const;
    /// The mouse button is down / went down this frame / went up this frame.
    bool GetMouseButton(MouseButton button) const { return MouseFlags(button) & kHeld; }
    bool GetMouseButtonDown(MouseButton button) const { return MouseFlags(button) & kWentDown; }
    bool GetMouseButtonUp(MouseButton button) const { return MouseFlags(button) & kWentUp; }

    /// Asks the window to hide the cursor and report only relative motion (first-person look);
    /// the window's source applies it at its next poll.
    void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool CursorLocked() const { return cursorLocked_; }
    bool GetButtonDown(Button button) const;
    bool GetButtonUp(Button button) const;

    /// The window was asked to close.
    bool QuitRequested() const { return quitRequested_; }

    // Fed by sources (and tests) during a poll.
    /// Forgets this frame's presses, releases and movement; held keys and the pointer stay held.
    void BeginFrame();
    void FeedPointerDown(Vector2 position);
    void FeedPointerMove(Vector2 position);
    void FeedPointerUp(Vector2 position);
    void FeedKeyDown(Key key);
    void FeedKeyUp(Key key);
    /// A mouse button; the pointer is fed separately (the left button's source feeds both).
    void FeedMouseButtonDown(MouseButton button);
    void FeedMouseButtonUp(MouseButton button);
    /// Relative mouse motion for the look axes, pixels (y up).
    void FeedLook(Vector2 delta) { look_ += delta; }
    void FeedScreenSize(int width, int height);
    void FeedQuit() { quitRequested_ = true; }

private:
    static constexpr std::uint8_t kHeld = 1, kWentDown = 2, kWentUp = 4;
    std::uint8_t Flags(Key key) const { return keys_[static_cast<std::size_t>(key)]; }
    std::uint8_t MouseFlags(MouseButton button) const { return mouse_[static_cast<std::size_t>(button)]; }
    static void Press(std::uint8_t& flags);
    static void Lift(std::uint8_t& flags);
    void MoveTo(Vector2 position);

    InputSource* source_ = nullptr;
    PointerState pointer_;
    std::array<std::uint8_t, static_cast<std::size_t>(Key::Count)> keys_{};
    std::array<std::uint8_t, static_cast<std::size_t>(MouseButton::Count)> mouse_{};
    Vector2 look_{0.0f, 0.0f};
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    bool quitRequested_ = false;
    bool cursorLocked_ = false;
};

}  // namespace Engine
