#pragma once
// Two remote-settings queries for ad pacing. Nothing in the game flow consults them yet.
#include <cstdint>

namespace Pellwick::Wrappers {

class AdHelper {
public:
    /// Whether a rewarded video is wanted after level `level`: "RewardedVideoAfterLevelState"
    /// (default "0") is a repeating per-level pattern of '0'/'1', read at `level` modulo its
    /// length. An empty pattern wants none; a negative level counts back from the end.
    static bool NeedRewardedVideo(std::int32_t level);
    /// "PlayInterstitialAfterTimer" (default false).
    static bool PlayInterstitialAfterTimer();

    AdHelper() = delete;
};

}  // namespace Pellwick::Wrappers
