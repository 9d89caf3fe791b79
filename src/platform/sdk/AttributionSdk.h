#pragma once
// Stand-in for the install-attribution SDK: one instance per API key, connected once. Connecting
// writes an "attribution" line to the event log, with the key masked: the log is a plain file.
#include <string>
#include <string_view>

namespace Engine::Sdk {

class AttributionSdk {
public:
    /// The instance for `apiKey`, made on first use and kept for the process.
    static AttributionSdk& GetInstance(std::string_view apiKey);

    /// Reports the app's start to the attribution service.
    void Connect();
    /// The key the instance was made for.
    const std::string& ApiKey() const { return apiKey_; }
    /// The key as the event log shows it: all but its last four characters starred.
    static std::string MaskedKey(std::string_view apiKey);
    /// How many times Connect ran.
    int ConnectCount() const { return connects_; }

    explicit AttributionSdk(std::string apiKey) : apiKey_(std::move(apiKey)) {}

private:
    std::string apiKey_;
    int connects_ = 0;
};

}  // namespace Engine::Sdk
