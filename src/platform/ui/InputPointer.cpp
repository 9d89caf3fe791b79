// Built with the input module: the default pointer source is its primary pointer (the mouse, or
// the first touch).
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace Engine::Ui {

PointerSample EventSystem::DefaultPointerSample() {
    PointerSample s;
    if (!Input::HasInstance()) {
        s.present = false;
        return s;
    }
    const PointerState& p = Input::Instance().Pointer();
    s.position = p.position;
    s.held = p.held;
    s.pressed = p.pressed;
    s.released = p.released;
    return s;
}

}  // namespace Engine::Ui
