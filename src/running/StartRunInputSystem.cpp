/*
 * Watches for the press that begins a level, giving up at the first condition that fails.
 */
#include "running/StartRunInputSystem.h"

#include "core/Helper.h"
#include "core/RuntimeData.h"
#include "platform/ui/EventSystem.h"

namespace Pellwick {

namespace {
constexpr int kFirstTouchPointer = 0;
constexpr int kMousePointer = -1;
}  // namespace

void StartRunInputSystem::Run() {
    if (_runtimeData->State != State::None) return;
    const Engine::Ui::EventSystem* events = Engine::Ui::EventSystem::Current();
    if (events == nullptr) return;
    if (!_input->PointerPressed()) return;
    // Both pointer ids are tested, since the press may come from a finger or from the mouse.
    if (events->IsPointerOverGameObject(kFirstTouchPointer)) return;
    if (events->IsPointerOverGameObject(kMousePointer)) return;
    Helper::ChangeState(*_world, State::Playing);
}

}  // namespace Pellwick
