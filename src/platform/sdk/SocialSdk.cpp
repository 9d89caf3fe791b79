/*
 * Gates app events behind an initialised flag and passes them to the event log as "social" lines.
 * Init sets the flag only while the SDK is available, and LogAppEvent drops events with a warning
 * until then.
 */
#include "platform/sdk/SocialSdk.h"

#include <string>

#include "platform/engine/Log.h"

namespace Engine::Sdk {

namespace {
struct SocialState {
    bool available = true;
    bool initialized = false;
};
SocialState& Social() {
    static SocialState state;
    return state;
}
}  // namespace

void SocialSdk::Init(const std::function<void()>& onInitComplete, const std::function<void(bool)>& onHideUnity) {
    (void)onHideUnity;
    SocialState& s = Social();
    if (!s.available) {
        Log::Warning("Social SDK: not available, app events are dropped");
        return;
    }
    if (!s.initialized) Log::Info("Social SDK: initialised");
    s.initialized = true;
    // Runs before Init returns, on repeated calls too; the flag is already set, so the callback
    // may log events.
    if (onInitComplete) onInitComplete();
}

bool SocialSdk::IsInitialized() { return Social().initialized; }

void SocialSdk::LogAppEvent(std::string_view name, std::optional<float> valueToSum, EventFields parameters) {
    if (!Social().initialized) {
        Log::Warning("Social SDK: app event before initialisation: " + std::string(name));
        return;
    }
    // Room for the name and both optional fields; `count` keeps them packed, so parameters without
    // a value take slot 1.
    EventField fields[3] = {{"name", name}};
    std::size_t count = 1;
    if (valueToSum) fields[count++] = {"valueToSum", static_cast<double>(*valueToSum)};
    if (!parameters.empty()) fields[count++] = {"parameters", parameters};
    EventLog::Write("social", "appEvent", EventFields(fields, count));
}

void SocialSdk::SetAvailable(bool available) { Social().available = available; }

// Also makes the SDK available again, whatever SetAvailable said.
void SocialSdk::Reset() { Social() = SocialState{}; }

}  // namespace Engine::Sdk
