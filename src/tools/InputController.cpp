/*
 * Answers the demo's input questions by asking the engine's input at the moment of the call and
 * keeps no state of its own. Axis and button reads go through ReadInput, which supplies a neutral
 * value when no input instance exists, so callers need no check. The cursor methods test for the
 * instance themselves, because their answer without one differs.
 */
#include "tools/InputController.h"

#include "platform/input/Input.h"

namespace Orvan::Demo {

namespace {
// Nothing is pressed while no Input exists (a scene opened by a tool without one).
template <class Read>
auto ReadInput(Read read) -> decltype(read(Engine::Input::Instance())) {
    // The empty braces value-initialise whatever type the lambda returns: 0 for an axis, false for
    // a button.
    if (!Engine::Input::HasInstance()) return {};
    return read(Engine::Input::Instance());
}
}  // namespace

float InputController::RunXAxis() {
    return ReadInput([](const Engine::Input& in) { return in.GetAxis(Engine::Axis::MoveX); });
}
float InputController::RunYAxis() {
    return ReadInput([](const Engine::Input& in) { return in.GetAxis(Engine::Axis::MoveY); });
}
float InputController::LookXAxis() {
    // With the factor of 0.1, an axis reading of 20 becomes 2.
    return ReadInput([](const Engine::Input& in) { return in.GetAxis(Engine::Axis::LookX) * kMouseSensitivity; });
}
float InputController::LookYAxis() {
    // The sign flips along with the scaling: a LookY of -20 comes out as 2.
    return ReadInput([](const Engine::Input& in) { return -in.GetAxis(Engine::Axis::LookY) * kMouseSensitivity; });
}
bool InputController::JumpButtonDown() {
    // True only in the frame of the press, so a caller that skips that frame misses the jump.
    return ReadInput([](const Engine::Input& in) { return in.GetButtonDown(Engine::Button::Jump); });
}
bool InputController::InteractButtonDown() {
    return ReadInput([](const Engine::Input& in) { return in.GetMouseButtonDown(Engine::MouseButton::Right); });
}
bool InputController::InteractButtonUp() {
    return ReadInput([](const Engine::Input& in) { return in.GetMouseButtonUp(Engine::MouseButton::Right); });
}
bool InputController::InteractButton() {
    return ReadInput([](const Engine::Input& in) { return in.GetMouseButton(Engine::MouseButton::Right); });
}
bool InputController::SplitButtonDown() {
    return ReadInput([](const Engine::Input& in) { return in.GetMouseButtonDown(Engine::MouseButton::Left); });
}
bool InputController::RestartButtonDown() {
    return ReadInput([](const Engine::Input& in) { return in.GetKeyDown(Engine::Key::R); });
}
bool InputController::WireframeButtonDown() {
    return ReadInput([](const Engine::Input& in) { return in.GetKeyDown(Engine::Key::T); });
}
bool InputController::MenuButtonDown() {
    return ReadInput([](const Engine::Input& in) { return in.GetKeyDown(Engine::Key::Escape); });
}
bool InputController::TurnPlaneLeftButton() {
    // Reads the held state rather than the press, so it stays true for as long as the key is down.
    return ReadInput([](const Engine::Input& in) { return in.GetKey(Engine::Key::Z); });
}
bool InputController::TurnPlaneRightButton() {
    return ReadInput([](const Engine::Input& in) { return in.GetKey(Engine::Key::X); });
}

void InputController::LockCursor(bool locked) {
    if (Engine::Input::HasInstance()) Engine::Input::Instance().SetCursorLocked(locked);
}
// The left side short-circuits to true before Instance() is reached; ReadInput would give false
// here.
bool InputController::CursorLocked() { return !Engine::Input::HasInstance() || Engine::Input::Instance().CursorLocked(); }

}  // namespace Orvan::Demo
