#pragma once
// The settings of the stand-in services, read from content/services.json at start-up:
//
//     {"eventsFile": "events.jsonl", "socialSdk": true, "haptics": true,
//      "ads": {"outcome": "fill", "loadSeconds": 1.0, "interstitialSeconds": 5, "rewardedSeconds": 10,
//              "rewardName": "Coins", "rewardAmount": 1, "placementName": "DefaultRewardedVideo"}}
//
// Every key may be left out (the values above are the defaults). "outcome" is one of fill, nofill,
// fail, instant (see AdOutcome); the --ads flag replaces it.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/ContentResult.h"
#include "platform/sdk/AdMediation.h"

namespace Engine {
class ComponentRegistry;
}

namespace Engine::Sdk {

struct ServiceSettings {
    /// Event log file name, inside the data directory.
    std::string eventsFile = "events.jsonl";
    /// Whether the social SDK initialises (false: app events are dropped).
    bool socialSdk = true;
    /// Whether the device performs haptic feedback.
    bool haptics = true;
    /// What the ad network answers.
    AdSettings ads;
};

/// Reads `file`; a missing file gives the defaults. The message names the file and the key.
Result<ServiceSettings> LoadServiceSettings(const std::filesystem::path& file);
/// Puts the settings in force and opens the event log in `dataDirectory`. An event log that cannot
/// be opened is one error line: the game goes on and the events go to the engine log.
void StartServices(const ServiceSettings& settings, const std::filesystem::path& dataDirectory);

/// Registers the stand-ins' components (GameAnalyticsSettings) for content loading.
void RegisterSdkComponents(ComponentRegistry& registry);

}  // namespace Engine::Sdk
