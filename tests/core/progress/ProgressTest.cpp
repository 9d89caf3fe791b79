/*
 * Checks how saved progress is read from and written to the preference store. The fixture puts a
 * store in its own temporary directory and registers it as the service that Progress uses. Single
 * values are looked up in the store at each read, while the tests call Restore to bring the list
 * of received skins in line with the stored text. Some tests look past the store at the file
 * itself, to see what was saved and how often the file was replaced.
 */
#include <gtest/gtest.h>

#ifdef __linux__  // the browser build (under node) has no inotify
#include <sys/inotify.h>
#endif
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/progress/Progress.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/prefs/Preferences.h"
#include "support/TempDirectory.h"

namespace {

using Pellwick::Progress;

/// Progress on a store of its own; `saveOnEveryChange` false lets a test see whether anything was written.
template <bool saveOnEveryChange>
class ProgressOn : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::PreferencesOptions options;
        options.SaveOnEveryChange = saveOnEveryChange;
        store = std::make_unique<Engine::Preferences>(dir.Path(), options);
        Engine::Service<Engine::Preferences>::Set(store.get());
    }
    void TearDown() override {
        // Unregistered before the store is destroyed, so the service does not point at a dead
        // object.
        Engine::Service<Engine::Preferences>::Clear();
        store.reset();
    }
    Engine::Testing::TempDirectory dir{"progress"};
    std::unique_ptr<Engine::Preferences> store;
};
using ProgressStore = ProgressOn<false>;
using ProgressSavedOnEveryChange = ProgressOn<true>;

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
    // Only 1 counts as on; 2 and -1 do not, unlike in an ordinary test for non-zero.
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

TEST_F(ProgressStore, AWinSaturatesInsteadOfWrapping) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t currency, level, award, currencyAfter, levelAfter;
    };
    // The award and the level step are each held to the int32 range: kMax - 10 + 50 stops at kMax,
    // kMin + 5 - 50 stops at kMin, and a level already at kMax stays there. One value reaching its
    // limit does not hold back the other: in the second row the level still goes from 3 to 4.
    const Case cases[] = {
        {kMax, kMax, 50, kMax, kMax},
        {kMax - 10, 3, 50, kMax, 4},
        {25, kMax - 1, 50, 75, kMax},
        {kMin + 5, -2, -50, kMin, -1},
    };
    for (const Case& c : cases) {
        store->SetInt("SoftCurrency", c.currency);
        store->SetInt("CurrentLevel", c.level);
        Progress::RecordWin(c.award);
        EXPECT_EQ(Progress::SoftCurrency(), c.currencyAfter) << c.currency << " + " << c.award;
        EXPECT_EQ(Progress::CurrentLevel(), c.levelAfter) << c.level;
    }
}

#ifdef __linux__
/// How many times a file named `name` was renamed into `directory` while `change` ran: one per
/// atomic replacement of the preference file.
template <class F>
int ReplacementsDuring(const std::filesystem::path& directory, const char* name, F&& change) {
    // Non-blocking, so that the read loop ends with an error once the queue is empty, where a
    // blocking read would wait for ever.
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watcher, 0);
    // Creations too: with them in between, identical rename events are not merged into one.
    EXPECT_GE(::inotify_add_watch(watcher, directory.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    change();
    int count = 0;
    // Aligned because the bytes are read in place as inotify_event records.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // A name is present only when len is above zero; the mask test leaves out the creation
            // events, which are watched but not counted.
            if ((event->mask & IN_MOVED_TO) && event->len > 0 && std::string(event->name) == name) ++count;
            // Records vary in size: len covers the name with its padding, so header plus len leads
            // to the next one.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watcher);
    return count;
}

TEST_F(ProgressSavedOnEveryChange, AWinIsOneReplacementOfTheFileWithBothValues) {
    // These two writes are saved at once, before the watch begins, so they are not counted.
    store->SetInt("SoftCurrency", 25);
    store->SetInt("CurrentLevel", 4);
    // Two replacements would let a kill between them keep the award and lose the level.
    EXPECT_EQ(ReplacementsDuring(dir.Path(), "prefs.json", [] { Progress::RecordWin(50); }), 1);
    // A second store reads the file afresh, so the values below come from disk and not from
    // memory: 25 + 50 = 75 and 4 + 1 = 5.
    const Engine::Preferences onDisk(dir.Path());
    EXPECT_EQ(onDisk.GetInt("SoftCurrency"), 75);
    EXPECT_EQ(onDisk.GetInt("CurrentLevel"), 5);
}
#endif

TEST_F(ProgressSavedOnEveryChange, ASkinOutOfRangeFallsBackToTheFirstReceivedAndIsStored) {
    Engine::Log::Capture log;
    store->SetString("Players", "7;2;0;");
    Progress::Players().Restore();
    store->SetInt("CurrentSkin", 999);
    EXPECT_EQ(Progress::CurrentSkinWithin(3), 2) << "7 is not a skin of three; 2 is the first received one";
    EXPECT_TRUE(log.Contains("CurrentSkin 999 is not one of the 3 skins; using skin 2"));
    EXPECT_EQ(Engine::Preferences(dir.Path()).GetInt("CurrentSkin"), 2);
    store->SetInt("CurrentSkin", -1);
    // Now no received skin is below 3, so the answer falls to skin 0.
    store->SetString("Players", "9;");
    Progress::Players().Restore();
    EXPECT_EQ(Progress::CurrentSkinWithin(3), 0);
    EXPECT_EQ(Progress::CurrentSkinWithin(3), 0);
    EXPECT_EQ(Progress::CurrentSkinWithin(1), 0);
}

TEST_F(ProgressStore, ReceivedSkinsRestoreFromTheirText) {
    struct Case {
        const char* stored;  // null: the key is absent
        std::vector<std::int32_t> skins;
    };
    // Pieces between semicolons that are empty or not numbers are skipped, while duplicates, order
    // and negative values are kept. An absent key gives skin 0 alone.
    const Case cases[] = {
        {"0;2;;x;5", {0, 2, 5}}, {"3;3", {3, 3}}, {"", {}}, {nullptr, {0}},
        {" 4 ;+6;-1;99999999999;7", {4, 6, -1, 7}},  // white space and a sign pass, an overflow is skipped
        {"0;3;1;", {0, 3, 1}},
    };
    for (const Case& c : cases) {
        if (c.stored) {
            store->SetString("Players", c.stored);
        } else {
            // Removes the text left by an earlier row, as the whole loop shares one store.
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
    // Clears the unsaved mark that SetString left, so that a mark seen below could only come from
    // Add.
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
    // The 5 was dropped and not kept aside, so the default is read.
    EXPECT_EQ(Progress::SoftCurrency(), 0);
}

}  // namespace
