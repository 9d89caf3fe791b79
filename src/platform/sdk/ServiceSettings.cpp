#include "platform/sdk/ServiceSettings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/SocialSdk.h"

namespace Engine::Sdk {

Result<ServiceSettings> LoadServiceSettings(const std::filesystem::path& file) {
    ServiceSettings settings;
    std::ifstream in(file);
    if (!in) return settings;
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false, true);
    const std::string name = file.string();
    if (json.is_discarded() || !json.is_object()) return Failure{name + ": expected a JSON object"};
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key == "eventsFile") {
            if (!it->is_string() || it->get<std::string>().empty()) return Failure{name + ": /eventsFile: expected a file name"};
            settings.eventsFile = it->get<std::string>();
        } else if (key == "socialSdk" || key == "haptics") {
            if (!it->is_boolean()) return Failure{name + ": /" + key + ": expected true or false"};
            (key == "socialSdk" ? settings.socialSdk : settings.haptics) = it->get<bool>();
        } else {
            return Failure{name + ": /" + key + ": unknown key (keys: eventsFile, socialSdk, haptics)"};
        }
    }
    return settings;
}

Result<void> StartServices(const ServiceSettings& settings, const std::filesystem::path& dataDirectory) {
    SocialSdk::SetAvailable(settings.socialSdk);
    Haptics::SetAvailable(settings.haptics);
    std::string error;
    if (!EventLog::Open(dataDirectory / settings.eventsFile, &error)) return Failure{error};
    return {};
}

void RegisterSdkComponents(ComponentRegistry& registry) { registry.Register<GameAnalyticsSettings>(); }

}  // namespace Engine::Sdk
