/*
 * Turns progression, ad and design events into "analytics" lines of the event log, one line per
 * call. Enum values become text through the ToString overloads, and EventLog::Write copies that
 * text and the caller's strings into its line before it returns. The initialised flag stands
 * apart: Initialize sets it, Reset clears it, and no event method reads it, so events may come
 * before Initialize.
 */
#include "platform/sdk/AnalyticsSdk.h"

#include "platform/engine/Log.h"
#include "platform/sdk/EventLog.h"

namespace Engine::Sdk {

namespace {
bool& Initialized() {
    static bool initialized = false;
    return initialized;
}
}  // namespace

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a number outside the enumerators, such as a cast 7. With no default case,
    // compilers can warn when a new enumerator has no name here.
    return "Undefined";
}

const char* ToString(AdAction action) {
    switch (action) {
        case AdAction::Clicked: return "Clicked";
        case AdAction::Show: return "Show";
        case AdAction::FailedShow: return "FailedShow";
        case AdAction::RewardReceived: return "RewardReceived";
        case AdAction::Request: return "Request";
        case AdAction::Loaded: return "Loaded";
    }
    return "Undefined";
}

const char* ToString(AdType type) {
    switch (type) {
        case AdType::Video: return "Video";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Playable: return "Playable";
        case AdType::Interstitial: return "Interstitial";
        case AdType::OfferWall: return "OfferWall";
        case AdType::Banner: return "Banner";
    }
    return "Undefined";
}

void AnalyticsSdk::Initialize() {
    // Only the first call logs; repeats change nothing until Reset clears the flag.
    if (!Initialized()) Log::Info("Analytics SDK: initialised");
    Initialized() = true;
}

bool AnalyticsSdk::IsInitialized() { return Initialized(); }

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
    EventLog::Write("analytics", "progression", {{"status", ToString(status)}, {"progression", progression}});
}

void AnalyticsSdk::NewAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) {
    EventLog::Write("analytics", "ad",
                    {{"action", ToString(action)}, {"adType", ToString(type)}, {"adSdk", sdkName}, {"placement", placement}});
}

void AnalyticsSdk::NewDesignEvent(std::string_view name) {
    EventLog::Write("analytics", "design", {{"name", name}});
}

void AnalyticsSdk::NewDesignEvent(std::string_view name, float value) {
    // Widening to double is exact: 0.5f stays 0.5, while 0.1f becomes about 0.100000001, the value
    // the float really held.
    EventLog::Write("analytics", "design", {{"name", name}, {"value", static_cast<double>(value)}});
}

void AnalyticsSdk::Reset() { Initialized() = false; }

}  // namespace Engine::Sdk
