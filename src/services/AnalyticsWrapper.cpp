/*
 * Sends the game's level, ad and survey events to two services. A level or ad method only picks
 * the status, the ad type and the extra entries; LevelEvent or AdEvent then calls the analytics
 * SDK first and the social SDK after it, if that one is initialised. Ad events build their
 * app-event entries in one shared static list, so two must not be built at once. The survey
 * methods take no helper and send the same name to both services.
 */
#include "services/AnalyticsWrapper.h"

#include <cstdio>

#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/SocialSdk.h"

namespace Pellwick::Wrappers {

using Engine::Sdk::AdAction;
using Engine::Sdk::AdType;
using Engine::Sdk::AnalyticsSdk;
using Engine::Sdk::EventFieldList;
using Engine::Sdk::SocialSdk;

// Four slots are the most an ad event needs: RewardedVideoFailed fills the ad unit, action, reason
// and placement. A fifth entry needs a larger size here, in the header and in the lambdas'
// parameter type.
EventFieldList<4> AnalyticsWrapper::_eventCache;

namespace {
void LevelEvent(Engine::Sdk::ProgressionStatus status, const char* appEvent, int level) {
    // The longest text, "Level-2147483648", takes 16 characters and the terminator, so with a
    // 32-bit int the name fits and length stays within the buffer.
    char name[24];
    const int length = std::snprintf(name, sizeof name, "Level%d", level);
    AnalyticsSdk::NewProgressionEvent(status, std::string_view(name, static_cast<std::size_t>(length)));
    if (!SocialSdk::IsInitialized()) return;
    const Engine::Sdk::EventField parameters[] = {{"fb_level", std::int64_t{level}}};
    SocialSdk::LogAppEvent(appEvent, std::nullopt, parameters);
}

const char* AppEventName(AdType type) {
    switch (type) {
        case AdType::Interstitial: return AnalyticsWrapper::InterstitialKey;
        case AdType::RewardedVideo: return AnalyticsWrapper::RewardedVideoKey;
        // Banner is the name for types not listed above, so a new ad type would be logged under it
        // until it gets a case.
        default: return AnalyticsWrapper::BannerKey;
    }
}
}  // namespace

void AnalyticsWrapper::LogLevelStart(int level) {
    LevelEvent(Engine::Sdk::ProgressionStatus::Start, "fb_mobile_level_achieved", level);
}
void AnalyticsWrapper::LogLevelWin(int level) { LevelEvent(Engine::Sdk::ProgressionStatus::Complete, "CompletedLevel", level); }
void AnalyticsWrapper::LogLevelFail(int level) { LevelEvent(Engine::Sdk::ProgressionStatus::Fail, "FailedLevel", level); }

namespace {
/// One ad event: the analytics SDK's event, then the app event with `entries` in their order.
template <class Fill>
void AdEvent(EventFieldList<4>& cache, AdAction action, AdType type, std::string_view adUnitId, Fill fill) {
    AnalyticsSdk::NewAdEvent(action, type, AnalyticsWrapper::IronSource, adUnitId);
    if (!SocialSdk::IsInitialized()) return;
    // The list still holds the previous event's entries, so it is emptied before the ad unit goes
    // in first and fill adds the rest; without the social SDK neither step runs.
    cache.Clear();
    cache.Set(AnalyticsWrapper::AdUnitKey, adUnitId);
    fill(cache);
    SocialSdk::LogAppEvent(AppEventName(type), std::nullopt, cache.View());
}
}  // namespace

void AnalyticsWrapper::ShowInterstitial(std::string_view adUnitId) {
    AdEvent(_eventCache, AdAction::Show, AdType::Interstitial, adUnitId, [](EventFieldList<4>& e) { e.Set(ActionKey, "Show"); });
}
void AnalyticsWrapper::InterstitialFailed(std::string_view adUnitId, std::string_view reason) {
    AdEvent(_eventCache, AdAction::FailedShow, AdType::Interstitial, adUnitId, [reason](EventFieldList<4>& e) {
        e.Set(ActionKey, "Failed");
        e.Set(ReasonKey, reason);
    });
}
void AnalyticsWrapper::InterstitialLoaded(std::string_view adUnitId) {
    AdEvent(_eventCache, AdAction::Loaded, AdType::Interstitial, adUnitId, [](EventFieldList<4>& e) { e.Set(ActionKey, "Loaded"); });
}
void AnalyticsWrapper::InterstitialRequest(std::string_view adUnitId) {
    AdEvent(_eventCache, AdAction::Request, AdType::Interstitial, adUnitId, [](EventFieldList<4>& e) { e.Set(ActionKey, "Request"); });
}
void AnalyticsWrapper::RewardedVideoFailed(std::string_view adUnitId, std::string_view placementId, std::string_view reason) {
    // Capturing by reference works because AdEvent runs the lambda before it returns, while the
    // caller's views are still in scope.
    AdEvent(_eventCache, AdAction::FailedShow, AdType::RewardedVideo, adUnitId, [&](EventFieldList<4>& e) {
        e.Set(ActionKey, "Failed");
        e.Set(ReasonKey, reason);
        e.Set(PlacementKey, placementId);
    });
}
void AnalyticsWrapper::RewardedVideoReceiveAward(std::string_view adUnitId, std::string_view placementId) {
    AdEvent(_eventCache, AdAction::RewardReceived, AdType::RewardedVideo, adUnitId, [&](EventFieldList<4>& e) {
        e.Set(ActionKey, "AwardReceived");
        e.Set(PlacementKey, placementId);
    });
}
void AnalyticsWrapper::RewardedVideoRequest(std::string_view adUnitId) {
    AdEvent(_eventCache, AdAction::Request, AdType::RewardedVideo, adUnitId, [](EventFieldList<4>& e) { e.Set(ActionKey, "Request"); });
}
void AnalyticsWrapper::RewardedVideoStartShow(std::string_view adUnitId, std::string_view placementId) {
    AdEvent(_eventCache, AdAction::Show, AdType::RewardedVideo, adUnitId, [&](EventFieldList<4>& e) {
        e.Set(ActionKey, "Show");
        e.Set(PlacementKey, placementId);
    });
}
void AnalyticsWrapper::RewardedVideoLoaded(std::string_view adUnitId) {
    AdEvent(_eventCache, AdAction::Loaded, AdType::RewardedVideo, adUnitId, [](EventFieldList<4>& e) { e.Set(ActionKey, "Loaded"); });
}
void AnalyticsWrapper::BannerRequest(std::string_view adUnitId) {
    AdEvent(_eventCache, AdAction::Request, AdType::Banner, adUnitId, [](EventFieldList<4>& e) { e.Set(ActionKey, "Request"); });
}
void AnalyticsWrapper::BannerClicked(std::string_view adUnitId) {
    AdEvent(_eventCache, AdAction::Clicked, AdType::Banner, adUnitId, [](EventFieldList<4>& e) { e.Set(ActionKey, "Clicked"); });
}
void AnalyticsWrapper::BannerFailed(std::string_view adUnitId, std::string_view reason) {
    // The banner failure puts its reason before the action.
    AdEvent(_eventCache, AdAction::FailedShow, AdType::Banner, adUnitId, [reason](EventFieldList<4>& e) {
        e.Set(ReasonKey, reason);
        e.Set(ActionKey, "Failed");
    });
}

void AnalyticsWrapper::GiveForSurvey(std::string_view place, float amount) {
    // The place is joined on without a separator: "Shop" gives "GiveForSurveySuccessShop". The
    // string is built first because both services get the same name.
    const std::string name = "GiveForSurveySuccess" + std::string(place);
    AnalyticsSdk::NewDesignEvent(name, amount);
    if (SocialSdk::IsInitialized()) SocialSdk::LogAppEvent(name, amount);
}

void AnalyticsWrapper::GiveForSurveyFail(std::string_view place) {
    const std::string name = "GiveForSurveyFail" + std::string(place);
    // No amount goes with a failure, so both calls use the form that takes the name alone.
    AnalyticsSdk::NewDesignEvent(name);
    if (SocialSdk::IsInitialized()) SocialSdk::LogAppEvent(name);
}

}  // namespace Pellwick::Wrappers
