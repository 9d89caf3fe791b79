#include "platform/sdk/Haptics.h"

#include "platform/engine/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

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
#ifdef __EMSCRIPTEN__
    // The page's vibrate call, where the browser has one (phones): without it there is no vibrator.
    // Outside a page (the unit tests under node) the stand-in stays.
    const int milliseconds = feedback == HapticFeedback::VirtualKey ? 15 : 40;
    const int vibrated = MAIN_THREAD_EM_ASM_INT({
        if (typeof window === 'undefined') return 2;
        if (typeof navigator.vibrate !== 'function') return 0;
        navigator.vibrate($0);
        return 1;
    }, milliseconds);
    if (vibrated == 0) return false;
#endif
    ++s.performed;
    Log::Info(feedback == HapticFeedback::VirtualKey ? "Haptics: VIRTUAL_KEY" : "Haptics: LONG_PRESS");
    return true;
}

std::uint32_t Haptics::PerformedCount() { return Haptic().performed; }

void Haptics::SetAvailable(bool available) { Haptic().available = available; }

void Haptics::Reset() { Haptic() = HapticState{}; }

}  // namespace Engine::Sdk
