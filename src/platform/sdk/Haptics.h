#pragma once
// Stand-in for the device's haptic feedback (the Android view's performHapticFeedback). The
// desktop has no vibrator: each request is logged and counted, and answers whether the "device"
// performed it (services.json "haptics": false models one without). In the browser the page's
// vibrate call does it where there is one.
#include <cstdint>

namespace Engine::Sdk {

enum class HapticFeedback { VirtualKey, LongPress };

class Haptics {
public:
    /// Asks for one feedback; true when performed.
    static bool Perform(HapticFeedback feedback);
    /// Requests performed so far.
    static std::uint32_t PerformedCount();
    static void SetAvailable(bool available);
    /// Back to a fresh process (tests).
    static void Reset();
};

}  // namespace Engine::Sdk
