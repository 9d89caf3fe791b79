// SDK event lines take nothing from the heap once a line of their length was written: the
// analytics and social stand-ins write straight from their fields into the event log's kept line.
// Its own executable: it replaces the allocation functions to count them.
#include <gtest/gtest.h>

#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SocialSdk.h"
#include "support/AllocationCounter.h"
#include "support/TempDirectory.h"

namespace {

using namespace Engine::Sdk;

void WriteEveryKind(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "Level%d", level);
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Complete, name);
    AnalyticsSdk::NewAdEvent(AdAction::Loaded, AdType::RewardedVideo, "IronSource", "DefaultRewardedVideo");
    AnalyticsSdk::NewDesignEvent("GiveForSurveySuccessShop", 2.5f);
    const EventField parameters[] = {{"fb_level", std::int64_t{level}}};
    SocialSdk::LogAppEvent("CompletedLevel", std::nullopt, parameters);
    EventFieldList<4> cache;
    cache.Set("AdUnit", "RV");
    cache.Set("Action", "Loaded");
    SocialSdk::LogAppEvent("RV", 1.0f, cache.View());
}

TEST(EventAllocation, EventsToTheFileAllocateNothingOnceWarm) {
    if (!Engine::Testing::CountsCAllocations()) GTEST_SKIP() << "this build counts only operator new";
    Engine::Testing::TempDirectory dir{"events"};
    ASSERT_TRUE(EventLog::Open(dir.Path() / "events.jsonl"));
    SocialSdk::Init();
    WriteEveryKind(1);  // the kept line grows to its length
    const std::uint64_t lines = EventLog::Count();
    const std::uint64_t before = Engine::Testing::ThreadAllocationCount();
    for (int level = 2; level < 12; ++level) WriteEveryKind(level);
    const std::uint64_t made = Engine::Testing::ThreadAllocationCount() - before;
    EXPECT_EQ(EventLog::Count() - lines, 50u) << "every event was written";
    EXPECT_EQ(made, 0u) << "allocations in 50 events";
    EventLog::Close();
    SocialSdk::Reset();
}

}  // namespace
