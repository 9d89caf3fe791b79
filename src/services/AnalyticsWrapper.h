#pragma once
// The game's reports to the outside services: each event goes to the analytics SDK and, while
// the social SDK is initialised, as an app event to the social SDK. Names, keys and values are
// the services' wire format and stand as they are.
#include <string>
#include <string_view>

#include "platform/sdk/EventLog.h"

namespace Pellwick::Wrappers {

class AnalyticsWrapper {
public:
    static constexpr const char* IronSource = "IronSource";
    static constexpr const char* AdUnitKey = "AdUnit";
    static constexpr const char* ActionKey = "Action";
    static constexpr const char* InterstitialKey = "Interstitial";
    static constexpr const char* ReasonKey = "Reason";
    static constexpr const char* PlacementKey = "Placement";
    static constexpr const char* RewardedVideoKey = "RV";
    static constexpr const char* BannerKey = "Banner";

    /// Progression start "Level{level}"; app event "fb_mobile_level_achieved" {"fb_level": level}.
    static void LogLevelStart(int level);
    /// Progression complete "Level{level}"; app event "CompletedLevel".
    static void LogLevelWin(int level);
    /// Progression fail "Level{level}"; app event "FailedLevel".
    static void LogLevelFail(int level);

    static void ShowInterstitial(std::string_view adUnitId);
    static void InterstitialFailed(std::string_view adUnitId, std::string_view reason);
    static void InterstitialLoaded(std::string_view adUnitId);
    static void InterstitialRequest(std::string_view adUnitId);
    static void RewardedVideoFailed(std::string_view adUnitId, std::string_view placementId, std::string_view reason);
    static void RewardedVideoReceiveAward(std::string_view adUnitId, std::string_view placementId);
    static void RewardedVideoRequest(std::string_view adUnitId);
    static void RewardedVideoStartShow(std::string_view adUnitId, std::string_view placementId);
    static void RewardedVideoLoaded(std::string_view adUnitId);
    static void BannerRequest(std::string_view adUnitId);
    static void BannerClicked(std::string_view adUnitId);
    static void BannerFailed(std::string_view adUnitId, std::string_view reason);

    /// Design event "GiveForSurveySuccess{place}" with `amount`.
    static void GiveForSurvey(std::string_view place, float amount);
    /// Design event "GiveForSurveyFail{place}".
    static void GiveForSurveyFail(std::string_view place);

    AnalyticsWrapper() = delete;

private:
    /// Reused by every ad event: cleared and refilled before each app event.
    static Engine::Sdk::EventFieldList<4> _eventCache;
};

}  // namespace Pellwick::Wrappers
