#pragma once
// Vibration: soft feedback for a win, hard for a death, only while the vibration switch is on.
// The device side is the platform's haptic feedback (Engine::Sdk::Haptics).
#include <cstdint>
#include <memory>

namespace Pellwick {

class Haptic {
public:
    /// Talks to the device's haptic feedback with the two feedback constants.
    class HapticFeedbackManager {
    public:
        /// Reads the feedback constants of the platform (VIRTUAL_KEY, LONG_PRESS).
        HapticFeedbackManager();
        std::int32_t HapticFeedbackConstantsKey = 0;
        std::int32_t HapticFeedbackConstantsKeyDeath = 0;
        /// Soft feedback; true when the device performed it.
        bool Execute();
        /// Hard feedback; true when the device performed it.
        bool ExecuteDeath();
    };

    /// Made when the process starts (again on use, should anything clear it), kept for the process.
    static std::unique_ptr<HapticFeedbackManager> mHapticFeedbackManager;

    /// Progress.VibrationOn.
    static bool IsOn();
    /// Soft feedback when vibration is on; true when the device performed it.
    static bool Soft();
    /// Hard feedback when vibration is on; true when the device performed it.
    static bool Hard();

    Haptic() = delete;
};

}  // namespace Pellwick
