#include "platform/sdk/Haptics.h"

#include "platform/engine/Log.h"

namespace Engine::Sdk {

namespace {
struct HapticState {
    bool available = true;
    std::uint32_t performed = 0;
};
HapticState& State() {
    static HapticState state;
    return state;
}
}  // namespace

bool Haptics::Perform(HapticFeedback feedback) {
    HapticState& s = State();
    if (!s.available) return false;
    ++s.performed;
    Log::Info(feedback == HapticFeedback::VirtualKey ? "Haptics: VIRTUAL_KEY" : "Haptics: LONG_PRESS");
    return true;
}

std::uint32_t Haptics::PerformedCount() { return State().performed; }

void Haptics::SetAvailable(bool available) { State().available = available; }

void Haptics::Reset() { State() = HapticState{}; }

}  // namespace Engine::Sdk
