/*
 * Reads the services' settings from a JSON file and hands them to the social, haptics, ad and
 * event log code. LoadServiceSettings starts from the defaults and overwrites the keys it finds,
 * with ReadAds and the small readers checking values below /ads. The first bad key or value ends
 * the load with a Failure, so a caller never gets half-read settings. StartServices then applies a
 * loaded result and does no checking of its own.
 */
#include "platform/sdk/ServiceSettings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/files/JsonText.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/SocialSdk.h"

namespace Engine::Sdk {

namespace {

using Json = nlohmann::json;

// Gives the error text, or nullopt when the value was stored; on an error `out` keeps what it had.
// Both ends of the range are accepted: 0 and 3600 pass, -0.5 does not.
std::optional<std::string> ReadSeconds(const Json& value, double& out) {
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0 || value.get<double>() > 3600) {
        return "expected seconds from 0 to 3600, got " + value.dump();
    }
    out = value.get<double>();
    return std::nullopt;
}

std::optional<std::string> ReadText(const Json& value, std::string& out) {
    // The type test comes first because get<std::string>() throws on a value of another type.
    if (!value.is_string() || value.get<std::string>().empty()) return "expected a non-empty string, got " + value.dump();
    out = value.get<std::string>();
    return std::nullopt;
}

/// The "ads" object; the error names the key below /ads.
std::optional<std::string> ReadAds(const Json& ads, AdSettings& out) {
    // Starts with a colon because the caller puts "/ads" in front: a number 5 here reads "/ads:
    // expected an object, got 5".
    if (!ads.is_object()) return ": expected an object, got " + ads.dump();
    for (auto it = ads.begin(); it != ads.end(); ++it) {
        const std::string& key = it.key();
        std::optional<std::string> error;
        if (key == "outcome") {
            // A value that is not a string skips the parser and ends in the same error as an
            // unknown word.
            const std::optional<AdOutcome> outcome = it->is_string() ? ParseAdOutcome(it->get<std::string>()) : std::nullopt;
            if (!outcome) error = "expected one of fill, nofill, fail, instant, got " + it->dump();
            else out.outcome = *outcome;
        } else if (key == "loadSeconds") {
            error = ReadSeconds(*it, out.loadSeconds);
        } else if (key == "interstitialSeconds") {
            error = ReadSeconds(*it, out.interstitialSeconds);
        } else if (key == "rewardedSeconds") {
            error = ReadSeconds(*it, out.rewardedSeconds);
        } else if (key == "rewardName") {
            error = ReadText(*it, out.rewardName);
        } else if (key == "placementName") {
            error = ReadText(*it, out.placementName);
        } else if (key == "rewardAmount") {
            // The range is checked as long long before the narrowing to 32 bits, so 3000000000 is
            // refused instead of wrapping. A number written 1.0 is refused too, since it parses as
            // a float.
            if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000000) {
                error = "expected a whole number from 0 to 1000000, got " + it->dump();
            } else {
                out.rewardAmount = it->get<std::int32_t>();
            }
        } else {
            error = "unknown key (keys: outcome, loadSeconds, interstitialSeconds, rewardedSeconds, rewardName, "
                    "rewardAmount, placementName)";
        }
        // The key joins the path the caller began, as in "/ads/loadSeconds: expected seconds...".
        // Json keeps its keys sorted, so with several mistakes the alphabetically first is
        // reported, not the first in the file.
        if (error) return "/" + key + ": " + *error;
    }
    return std::nullopt;
}

}  // namespace

Result<ServiceSettings> LoadServiceSettings(const std::filesystem::path& file) {
    ServiceSettings settings;
    std::error_code missing;
    // This overload reports trouble through the error code instead of throwing; a check that fails
    // counts as a missing file.
    if (!std::filesystem::exists(file, missing)) return settings;
    const ParsedJson<Json> parsed = ReadJsonFile<Json>(file, {.comments = true});
    if (!parsed.value) return Failure{parsed.error};
    const Json& json = *parsed.value;
    const std::string name = file.string();
    if (!json.is_object()) return Failure{name + ": expected a JSON object"};
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (key == "eventsFile") {
            if (!it->is_string() || it->get<std::string>().empty()) return Failure{name + ": /eventsFile: expected a file name"};
            settings.eventsFile = it->get<std::string>();
        } else if (key == "socialSdk" || key == "haptics") {
            if (!it->is_boolean()) return Failure{name + ": /" + key + ": expected true or false"};
            (key == "socialSdk" ? settings.socialSdk : settings.haptics) = it->get<bool>();
        } else if (key == "ads") {
            if (std::optional<std::string> error = ReadAds(*it, settings.ads)) return Failure{name + ": /ads" + *error};
        } else {
            return Failure{name + ": /" + key + ": unknown key (keys: eventsFile, socialSdk, haptics, ads)"};
        }
    }
    return settings;
}

void StartServices(const ServiceSettings& settings, const std::filesystem::path& dataDirectory) {
    // Must run before SocialSdk::Init, which reads the availability when called; changing it later
    // does not undo an initialisation.
    SocialSdk::SetAvailable(settings.socialSdk);
    Haptics::SetAvailable(settings.haptics);
    AdMediation::Agent().Configure(settings.ads);
    std::string error;
    if (!EventLog::Open(dataDirectory / settings.eventsFile, &error)) {
        Log::Error("events: " + error + "; the game goes on and its events go to the log only");
    }
}

void RegisterSdkComponents(ComponentRegistry& registry) { registry.Register<GameAnalyticsSettings>(); }

}  // namespace Engine::Sdk
