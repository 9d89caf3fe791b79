#include "platform/sdk/Haptics.h"

#include "platform/engine/Log.h"

namespace Engine::Sdk {

namespace {
struct HapticState {
    bool available = true;
    std::uint32_t performed = 0;
};
HapticState& Haptic() {
    static HapticState state;
    return state;
}
}  // namespace

bool Haptics::Perform(HapticFeedback feedback) {
    HapticState& s = Haptic();
    if (!s.available) return false;
    ++s.performed;
    Log::Info(feedback == HapticFeedback::VirtualKey ? "Haptics: VIRTUAL_KEY" : "Haptics: LONG_PRESS");
    return true;
}

std::uint32_t Haptics::PerformedCount() { return Haptic().performed; }

void Haptics::SetAvailable(bool available) { Haptic().available = available; }

void Haptics::Reset() { Haptic() = HapticState{}; }

}  // namespace Engine::Sdk
