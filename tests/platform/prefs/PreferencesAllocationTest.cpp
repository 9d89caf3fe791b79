// A win's writes (a first key, changed keys, one batch) and the sync to disk after them take
// nothing from the heap on any thread once the store is open, and deleted keys give their room
// back (its own executable: it counts every allocation function).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/prefs/Preferences.h"
#include "support/AllocationCounter.h"
#include "support/TempDirectory.h"

namespace Engine {
namespace {

TEST(PreferencesAllocation, NewKeysChangedKeysAndTheirSyncAllocateNothing) {
    if (!Testing::CountsCAllocations()) GTEST_SKIP() << "this build counts only operator new";
    Testing::TempDirectory directory{"prefs-allocation"};
    Preferences store(directory.Path());
    store.SetInt("SoftCurrency", 10);  // the directory and the file are made on the first write
    ASSERT_TRUE(store.Flush());

    const std::uint64_t before = Testing::AllocationCount();
    {
        const Preferences::Batch win(store);
        store.SetInt("SoftCurrency", 35);
        store.SetInt("CurrentLevel", 2);
        store.SetFloat("BestDistance", 12.5f);
    }
    for (int i = 0; i < 20; ++i) {  // more keys than the spare nodes: deleted ones come back as spares
        const char* key = i % 2 == 0 ? "SkinUnlocked_Cap" : "SkinUnlocked_Crown";
        store.SetInt(key, i);
        store.DeleteKey(key);
    }
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(Testing::AllocationCount() - before, 0u);

    const Preferences reopened(directory.Path());
    EXPECT_EQ(reopened.GetInt("SoftCurrency"), 35);
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 2);
    EXPECT_EQ(reopened.GetFloat("BestDistance"), 12.5f);
    EXPECT_FALSE(reopened.HasKey("SkinUnlocked_Cap"));
}

}  // namespace
}  // namespace Engine
