/*
 * Answers ad-pacing questions from remote settings, falling back to no ad when the settings
 * service is absent.
 */
#include "services/AdHelper.h"

#include <string>

#include "platform/engine/Service.h"
#include "platform/prefs/RemoteSettings.h"

namespace Pellwick::Wrappers {

bool AdHelper::NeedRewardedVideo(std::int32_t level) {
    const Engine::RemoteSettings* remote = Engine::Service<Engine::RemoteSettings>::Get();
    const std::string pattern = remote ? remote->GetString("RewardedVideoAfterLevelState", "0") : "0";
    if (pattern.empty()) return false;
    const auto n = static_cast<std::int64_t>(pattern.size());
    // C++ remainders keep the dividend's sign, so n is added back: with n = 3, level -1 gives
    // index 2 and level 4 gives 1.
    const std::int64_t index = ((static_cast<std::int64_t>(level) % n) + n) % n;
    return pattern[static_cast<std::size_t>(index)] == '1';
}

bool AdHelper::PlayInterstitialAfterTimer() {
    const Engine::RemoteSettings* remote = Engine::Service<Engine::RemoteSettings>::Get();
    return remote && remote->GetBool("PlayInterstitialAfterTimer", false);
}

}  // namespace Pellwick::Wrappers
