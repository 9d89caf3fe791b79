/*
 * Keeps one object per API key in a map and reports each Connect as an event line that carries the
 * key only in masked form.
 */
#include "platform/sdk/AttributionSdk.h"

#include <map>
#include <memory>

#include "platform/engine/Log.h"
#include "platform/sdk/EventLog.h"

namespace Engine::Sdk {

AttributionSdk& AttributionSdk::GetInstance(std::string_view apiKey) {
    // Entries are never erased, so a returned reference stays valid while the map lives.
    static std::map<std::string, std::unique_ptr<AttributionSdk>, std::less<>> instances;
    auto it = instances.find(apiKey);
    if (it == instances.end()) {
        it = instances.emplace(std::string(apiKey), std::make_unique<AttributionSdk>(std::string(apiKey))).first;
    }
    return *it->second;
}

std::string AttributionSdk::MaskedKey(std::string_view apiKey) {
    // Enough to tell keys apart in a report, not enough to use one.
    constexpr std::size_t kShown = 4;
    // Up to eight characters, showing four would give away half the key or more, so all are
    // starred; the nine of "abcdefghi" give "*****fghi".
    if (apiKey.size() <= kShown * 2) return std::string(apiKey.size(), '*');
    return std::string(apiKey.size() - kShown, '*') + std::string(apiKey.substr(apiKey.size() - kShown));
}

void AttributionSdk::Connect() {
    ++connects_;
    Log::Info("Attribution SDK: connect");
    const std::string masked = MaskedKey(apiKey_);
    EventLog::Write("attribution", "connect", {{"apiKey", std::string_view(masked)}});
}

}  // namespace Engine::Sdk
