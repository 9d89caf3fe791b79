// The attribution key is a credential: the event log, a plain file, shows only its end.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/EventLog.h"
#include "support/TempDirectory.h"

namespace {

using Engine::Sdk::AttributionSdk;

TEST(AttributionSdk, TheConnectLineShowsOnlyTheKeysLastFourCharacters) {
    Engine::Testing::TempDirectory dir{"attribution"};
    ASSERT_TRUE(Engine::Sdk::EventLog::Open(dir.Path() / "events.jsonl"));
    const std::string key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    AttributionSdk(key).Connect();
    // Closed before the file is read back, so the whole line is there to be found.
    Engine::Sdk::EventLog::Close();
    std::ifstream file(dir.Path() / "events.jsonl");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("ABCDEFGH"), std::string::npos) << text.str();
    // The key has 32 characters: 28 stars, then the last four, 2345.
    EXPECT_NE(text.str().find("\"apiKey\":\"" + std::string(28, '*') + "2345\""), std::string::npos) << text.str();
}

TEST(AttributionSdk, AShortKeyIsStarredWhole) {
    // Lengths 0, 2 and 8. Even with eight characters the last four stay hidden, as they would give
    // away half the key.
    for (const std::string key : {"", "AB", "ABCDEFGH"}) EXPECT_EQ(AttributionSdk::MaskedKey(key), std::string(key.size(), '*')) << key;
}

}  // namespace
