#include "platform/sdk/AttributionSdk.h"

#include <map>
#include <memory>

#include "platform/engine/Log.h"
#include "platform/sdk/EventLog.h"

namespace Engine::Sdk {

AttributionSdk& AttributionSdk::GetInstance(std::string_view apiKey) {
    static std::map<std::string, std::unique_ptr<AttributionSdk>, std::less<>> instances;
    auto it = instances.find(apiKey);
    if (it == instances.end()) {
        it = instances.emplace(std::string(apiKey), std::make_unique<AttributionSdk>(std::string(apiKey))).first;
    }
    return *it->second;
}

void AttributionSdk::Connect() {
    ++connects_;
    Log::Info("Attribution SDK: connect");
    EventLog::Write("attribution", "connect", {{"apiKey", std::string_view(apiKey_)}});
}

}  // namespace Engine::Sdk
