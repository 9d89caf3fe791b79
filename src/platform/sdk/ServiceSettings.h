#pragma once
// The settings of the stand-in services, read from content/services.json at start-up:
//
//     {"eventsFile": "events.jsonl", "socialSdk": true, "haptics": true}
//
// Every key may be left out (the values above are the defaults).
#include <filesystem>
#include <string>

#include "platform/engine/ContentResult.h"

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
};

/// Reads `file`; a missing file gives the defaults. The message names the file and the key.
Result<ServiceSettings> LoadServiceSettings(const std::filesystem::path& file);
/// Puts the settings in force and opens the event log in `dataDirectory`. Fails when the event
/// file cannot be opened.
Result<void> StartServices(const ServiceSettings& settings, const std::filesystem::path& dataDirectory);

/// Registers the stand-ins' components (GameAnalyticsSettings) for content loading.
void RegisterSdkComponents(ComponentRegistry& registry);

}  // namespace Engine::Sdk
