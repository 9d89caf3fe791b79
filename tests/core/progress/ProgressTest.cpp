#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress/Progress.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/prefs/Preferences.h"
#include "support/TempDirectory.h"

namespace {

using Pellwick::Progress;

class ProgressStore : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::PreferencesOptions options;
        options.SaveOnEveryChange = false;  // so a test can see whether anything was written
        store = std::make_unique<Engine::Preferences>(dir.Path(), options);
        Engine::Service<Engine::Preferences>::Set(store.get());
    }
    void TearDown() override {
        Engine::Service<Engine::Preferences>::Clear();
        store.reset();
    }
    Engine::Testing::TempDirectory dir{"progress"};
    std::unique_ptr<Engine::Preferences> store;
};

TEST_F(ProgressStore, AFreshStoreReadsTheDefaults) {
    EXPECT_EQ(Progress::CurrentLevel(), 0);
    EXPECT_EQ(Progress::SoftCurrency(), 0);
    EXPECT_EQ(Progress::MaxIQ(), 0);
    EXPECT_EQ(Progress::CurrentSkin(), 0);
    EXPECT_TRUE(Progress::VibrationOn());
    EXPECT_TRUE(Progress::MusicOn());
    Progress::Players().Restore();
    EXPECT_EQ(Progress::Players().ReceivedSkins, std::vector<std::int32_t>{0}) << "the first skin counts as received";
    EXPECT_EQ(store->KeyCount(), 0u) << "reading writes nothing";
}

TEST_F(ProgressStore, ValuesGoToTheirKeysAndAreNotCached) {
    Progress::SetCurrentLevel(-3);
    Progress::SetSoftCurrency(1250);
    Progress::SetMaxIQ(4);
    Progress::SetCurrentSkin(2);
    EXPECT_EQ(store->GetInt("CurrentLevel"), -3) << "values are not clamped";
    EXPECT_EQ(store->GetInt("SoftCurrency"), 1250);
    EXPECT_EQ(store->GetInt("MaxIQ"), 4);
    EXPECT_EQ(store->GetInt("CurrentSkin"), 2);
    store->SetInt("SoftCurrency", 7);  // someone else writes the store: the next read sees it
    EXPECT_EQ(Progress::SoftCurrency(), 7);
}

TEST_F(ProgressStore, SwitchesAreOnOnlyForOne) {
    const std::pair<std::int32_t, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& [stored, on] : cases) {
        store->SetInt("VibrationOn", stored);
        store->SetInt("MusicOn", stored);
        EXPECT_EQ(Progress::VibrationOn(), on) << stored;
        EXPECT_EQ(Progress::MusicOn(), on) << stored;
    }
    Progress::SetVibrationOn(true);
    EXPECT_EQ(store->GetInt("VibrationOn"), 1);
    Progress::SetMusicOn(false);
    EXPECT_EQ(store->GetInt("MusicOn"), 0);
}

TEST_F(ProgressStore, ReceivedSkinsRestoreFromTheirText) {
    struct Case {
        const char* stored;  // null: the key is absent
        std::vector<std::int32_t> skins;
    };
    const Case cases[] = {
        {"0;2;;x;5", {0, 2, 5}}, {"3;3", {3, 3}}, {"", {}}, {nullptr, {0}},
        {" 4 ;+6;-1;99999999999;7", {4, 6, -1, 7}},  // white space and a sign pass, an overflow is skipped
        {"0;3;1;", {0, 3, 1}},
    };
    for (const Case& c : cases) {
        if (c.stored) {
            store->SetString("Players", c.stored);
        } else {
            store->DeleteKey("Players");
        }
        Progress::Players().Restore();
        EXPECT_EQ(Progress::Players().ReceivedSkins, c.skins) << (c.stored ? c.stored : "(absent)");
    }
}

TEST_F(ProgressStore, AddSavesTheListOnceAndIgnoresASkinAlreadyThere) {
    store->DeleteKey("Players");
    Progress::Players().Restore();
    Progress::Players().Add(4);
    EXPECT_EQ(store->GetString("Players"), "0;4;");
    ASSERT_TRUE(store->Save());

    store->SetString("Players", "3;3");
    ASSERT_TRUE(store->Save());
    Progress::Players().Restore();
    Progress::Players().Add(3);
    EXPECT_FALSE(store->HasUnsavedChanges()) << "a skin already received writes nothing";
    EXPECT_EQ(Progress::Players().ReceivedSkins, (std::vector<std::int32_t>{3, 3}));
}

TEST(ProgressWithoutStore, ReadsDefaultsAndReportsDroppedWrites) {
    Engine::Service<Engine::Preferences>::Clear();
    Engine::Log::Capture log;
    EXPECT_EQ(Progress::CurrentLevel(), 0);
    EXPECT_TRUE(Progress::VibrationOn());
    Progress::SetSoftCurrency(5);
    EXPECT_TRUE(log.Contains("no preference store"));
    EXPECT_EQ(Progress::SoftCurrency(), 0);
}

}  // namespace
