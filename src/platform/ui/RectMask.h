#pragma once
// Clips everything below its object (the object's own graphics included) to the object's
// rectangle, for drawing and for the pointer: a list scrolled out of its frame is neither seen nor hit.
#include "platform/engine/Behaviour.h"

namespace Engine::Ui {

class RectMask final : public Behaviour {
    ENGINE_COMPONENT(RectMask)
};

}  // namespace Engine::Ui
