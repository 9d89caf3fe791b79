#pragma once
// Stand-in for the analytics SDK: progression, ad and design events, each written to the event
// log as an "analytics" line with the values the real SDK would send. Its settings object is a
// component on a scene object made from a template (GameAnalyticsSettings below).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace Engine::Sdk {

enum class ProgressionStatus : std::int32_t { Start, Complete, Fail };
enum class AdAction : std::int32_t { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType : std::int32_t { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

/// Names as the event lines show them ("Start", "FailedShow", "RewardedVideo").
const char* ToString(ProgressionStatus status);
const char* ToString(AdAction action);
const char* ToString(AdType type);

class AnalyticsSdk {
public:
    /// Starts the SDK; events sent before are still written (the real SDK queues them).
    static void Initialize();
    static bool IsInitialized();
    /// {"kind":"progression","status":..,"progression":name}
    static void NewProgressionEvent(ProgressionStatus status, std::string_view progression);
    /// {"kind":"ad","action":..,"adType":..,"adSdk":sdkName,"placement":placement}
    static void NewAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement);
    /// {"kind":"design","name":name}
    static void NewDesignEvent(std::string_view name);
    /// {"kind":"design","name":name,"value":value}
    static void NewDesignEvent(std::string_view name, float value);
    /// Back to the state of a fresh process (tests).
    static void Reset();
};

/// The analytics SDK's settings object: the keys of the game's account. Lives on a scene object
/// kept across scene loads, made once from StaticData.GameAnalytics.
class GameAnalyticsSettings final : public Component {
    ENGINE_COMPONENT(GameAnalyticsSettings)
public:
    /// Account keys (empty in development builds).
    std::string GameKey;
    std::string SecretKey;
    /// Build label sent with every event.
    std::string Build = "dev";

    void DescribeFields(FieldVisitor& v) override {
        v("GameKey", GameKey);
        v("SecretKey", SecretKey);
        v("Build", Build);
    }
};

}  // namespace Engine::Sdk
