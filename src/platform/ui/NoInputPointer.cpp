// Built when there is no input module: the default pointer source reports no pointer.
#include "platform/ui/EventSystem.h"

namespace Engine::Ui {

PointerSample EventSystem::DefaultPointerSample() {
    PointerSample s;
    s.present = false;
    return s;
}

}  // namespace Engine::Ui
