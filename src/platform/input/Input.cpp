/*
 * Turns the events a source feeds during a poll into state that stays readable until the next one.
 * PollInput clears the per-frame edges and movement, then the source calls the Feed functions to
 * update the pointer, flag bytes and look motion. Axes and virtual buttons are worked out from
 * that state when asked. A static pointer, set by the constructor, gives access to the live
 * object.
 */
#include "platform/input/Input.h"

#include <cassert>

namespace Engine {

namespace {
Input* instance = nullptr;
}

Input::Input() {
    assert(instance == nullptr && "one Input at a time");
    instance = this;
}

Input::~Input() {
    // Destroying an object that is not the registered one leaves the pointer alone.
    if (instance == this) instance = nullptr;
}

Input& Input::Instance() {
    assert(instance != nullptr && "no Input");
    return *instance;
}

bool Input::HasInstance() { return instance != nullptr; }

void Input::PollInput(double gameTime) {
    // Must precede the source's poll, or it would wipe the presses just fed.
    BeginFrame();
    if (source_) source_->Poll(gameTime, *this);
}

void Input::BeginFrame() {
    pointer_.pressed = false;
    pointer_.released = false;
    pointer_.delta = {0.0f, 0.0f};
    // Drops both edge bits: a key pressed last frame and still down goes from 3 to 1.
    for (std::uint8_t& flags : keys_) flags &= kHeld;
    for (std::uint8_t& flags : mouse_) flags &= kHeld;
    look_ = {0.0f, 0.0f};
}

void Input::MoveTo(Vector2 position) {
    // Adds up over the frame, and needs the old position: x moving 10, 14, 20 gives a delta of 10.
    pointer_.delta += position - pointer_.position;
    pointer_.position = position;
}

void Input::FeedPointerDown(Vector2 position) {
    if (pointer_.held) {  // a second finger or button does not make a second press
        MoveTo(position);
        return;
    }
    // A finger that lands somewhere new has not moved there: no delta for the jump.
    pointer_.position = position;
    pointer_.held = true;
    pointer_.pressed = true;
}

void Input::FeedPointerMove(Vector2 position) { MoveTo(position); }

void Input::FeedPointerUp(Vector2 position) {
    MoveTo(position);
    if (!pointer_.held) return;  // a release without a press (it began outside the window)
    pointer_.held = false;
    pointer_.released = true;
}

void Input::Press(std::uint8_t& flags) {
    if (flags & kHeld) return;  // auto-repeat
    flags |= kHeld | kWentDown;
}

void Input::Lift(std::uint8_t& flags) {
    if (!(flags & kHeld)) return;
    // Keeps kWentDown, so a tap within one frame goes 0, 3, 6: both edges show, held does not.
    flags = static_cast<std::uint8_t>((flags & ~kHeld) | kWentUp);
}

void Input::FeedKeyDown(Key key) { Press(keys_[static_cast<std::size_t>(key)]); }
void Input::FeedKeyUp(Key key) { Lift(keys_[static_cast<std::size_t>(key)]); }
void Input::FeedMouseButtonDown(MouseButton button) { Press(mouse_[static_cast<std::size_t>(button)]); }
void Input::FeedMouseButtonUp(MouseButton button) { Lift(mouse_[static_cast<std::size_t>(button)]); }

void Input::FeedScreenSize(int width, int height) {
    // A size with a zero or negative side is ignored whole, keeping the previous one.
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
    }
}

float Input::GetAxis(Axis axis) const {
    // D with Right still counts as 1, and D with A cancels to 0.
    const auto either = [this](Key a, Key b) { return GetKey(a) || GetKey(b) ? 1.0f : 0.0f; };
    switch (axis) {
        case Axis::MoveX: return either(Key::D, Key::Right) - either(Key::A, Key::Left);
        case Axis::MoveY: return either(Key::W, Key::Up) - either(Key::S, Key::Down);
        case Axis::LookX: return look_.x;
        case Axis::LookY: return look_.y;
    }
    return 0.0f;
}

bool Input::GetButton(Button button) const {
    switch (button) {
        case Button::Jump: return GetKey(Key::Space);
        // Reads the pointer, not the mouse flags, so FeedMouseButtonDown alone does not fire.
        case Button::Fire: return pointer_.held;
        case Button::Cancel: return GetKey(Key::Escape);
        case Button::Submit: return GetKey(Key::Enter);
    }
    return false;
}

bool Input::GetButtonDown(Button button) const {
    switch (button) {
        case Button::Jump: return GetKeyDown(Key::Space);
        case Button::Fire: return pointer_.pressed;
        case Button::Cancel: return GetKeyDown(Key::Escape);
        case Button::Submit: return GetKeyDown(Key::Enter);
    }
    return false;
}

bool Input::GetButtonUp(Button button) const {
    switch (button) {
        case Button::Jump: return GetKeyUp(Key::Space);
        case Button::Fire: return pointer_.released;
        case Button::Cancel: return GetKeyUp(Key::Escape);
        case Button::Submit: return GetKeyUp(Key::Enter);
    }
    return false;
}

}  // namespace Engine
