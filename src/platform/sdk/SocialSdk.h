#pragma once
// Stand-in for the social SDK's app-event logging. Initialising it is immediate here (a real SDK
// answers later, on the main thread); app events go to the event log as "social" lines.
#include <functional>
#include <optional>
#include <string_view>

#include "platform/sdk/EventLog.h"

namespace Engine::Sdk {

class SocialSdk {
public:
    /// Starts the SDK. `onInitComplete` (may be empty) runs once it is up; `onHideUnity` is never
    /// called by the stand-in (no SDK screen covers the game). Calling again keeps it initialised.
    static void Init(const std::function<void()>& onInitComplete = {}, const std::function<void(bool)>& onHideUnity = {});
    /// True once Init has been called (and not refused, see SetAvailable).
    static bool IsInitialized();
    /// Logs an app event: its name, an optional value to sum and its parameters (none: no
    /// "parameters" object). Ignored, with a warning, while the SDK is not initialised.
    static void LogAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                            EventFields parameters = {});

    /// Whether Init succeeds (services.json "socialSdk": false models a device without the app).
    static void SetAvailable(bool available);
    /// Back to the state of a fresh process (tests).
    static void Reset();
};

}  // namespace Engine::Sdk
