#include "menus/Haptic.h"

#include "core/progress/Progress.h"
#include "platform/sdk/Haptics.h"

namespace Pellwick {

// Made with the process, not at the first buzz: a frame that buzzes takes nothing from the heap.
std::unique_ptr<Haptic::HapticFeedbackManager> Haptic::mHapticFeedbackManager = std::make_unique<Haptic::HapticFeedbackManager>();

namespace {
// The platform's values of the two constants (android.view.HapticFeedbackConstants).
constexpr std::int32_t kVirtualKey = 1;
constexpr std::int32_t kLongPress = 0;

Engine::Sdk::HapticFeedback FeedbackOf(std::int32_t constant) {
    return constant == kLongPress ? Engine::Sdk::HapticFeedback::LongPress : Engine::Sdk::HapticFeedback::VirtualKey;
}
}  // namespace

Haptic::HapticFeedbackManager::HapticFeedbackManager()
    : HapticFeedbackConstantsKey(kVirtualKey), HapticFeedbackConstantsKeyDeath(kLongPress) {}

bool Haptic::HapticFeedbackManager::Execute() { return Engine::Sdk::Haptics::Perform(FeedbackOf(HapticFeedbackConstantsKey)); }

bool Haptic::HapticFeedbackManager::ExecuteDeath() {
    return Engine::Sdk::Haptics::Perform(FeedbackOf(HapticFeedbackConstantsKeyDeath));
}

bool Haptic::IsOn() { return Progress::VibrationOn(); }

bool Haptic::Soft() {
    if (!IsOn()) return false;
    if (!mHapticFeedbackManager) mHapticFeedbackManager = std::make_unique<HapticFeedbackManager>();
    return mHapticFeedbackManager->Execute();
}

bool Haptic::Hard() {
    if (!IsOn()) return false;
    if (!mHapticFeedbackManager) mHapticFeedbackManager = std::make_unique<HapticFeedbackManager>();
    return mHapticFeedbackManager->ExecuteDeath();
}

}  // namespace Pellwick
