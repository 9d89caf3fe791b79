/*
 * Drives Preferences stores through their public calls and checks what reaches prefs.json. A
 * typical test changes values in one store and then opens another on the same directory, so a
 * value counts as saved once a fresh reader finds it. The fixture supplies the directory and
 * gathers warnings; tests that plant bad files also check the warning text and the copy moved
 * aside. Others cover deferred saving, batches, failed writes and invalid text, and the last two
 * check how the data directory is chosen.
 */
#include "platform/prefs/DataDirectory.h"
#include "platform/prefs/Preferences.h"

#include "support/TempDirectory.h"
#include "support/Fifos.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Testing::ReadText;
using Testing::TempDirectory;
using Testing::WriteText;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Warnings from all stores opened through Open() land in one list, so a test that counts them per
// step has to clear it in between. The handler holds a pointer to the fixture, so a store must not
// outlive it.
class PreferencesTest : public ::testing::Test {
protected:
    // A store on the test directory whose warnings land in `warnings`.
    Preferences Open(bool saveOnEveryChange = true)
    {
        return Preferences(directory.Path(), {saveOnEveryChange, [this](std::string_view line) {
                                                  // The line arrives as a view, so its text is copied
                                                  // into a string that can outlast the call.
                                                  warnings.emplace_back(line);
                                              }});
    }
    std::filesystem::path FilePath() const { return directory.Path() / "prefs.json"; }

    TempDirectory directory;
    std::vector<std::string> warnings;
};

// Compares representations, because == calls -0.0f and 0.0f equal and would hide a lost sign.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(PreferencesTest, EveryTypeSurvivesAReopenWithoutAnExplicitSave)
{
    const std::vector<std::int32_t> ints = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
    // These are values a text format loses easily: the sign of zero, the smallest subnormal,
    // fractions that need all their digits, and infinities and NaN, which JSON numbers cannot
    // express. The literal 16777217 is 2^24 + 1, which a float cannot hold, so it is already
    // 16777216 here.
    const std::vector<float> floats = {0.1f,    -0.0f,   FLT_MAX, -FLT_MAX, FLT_TRUE_MIN, 1.0f / 3.0f, 16777217.0f,
                                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    // The length of 10 keeps the zero byte and what follows it: 3 + 1 + 6 characters.
    const std::vector<std::string> strings = {"", "0;4;", "h\xC3\xA9llo \xE2\x9C\x93", "quote \" back \\ new\nline",
                                              std::string("nul\0inside", 10)};
    {
        Preferences prefs = Open();
        for (std::size_t i = 0; i < ints.size(); ++i) {
            prefs.SetInt("Int" + std::to_string(i), ints[i]);
        }
        for (std::size_t i = 0; i < floats.size(); ++i) {
            prefs.SetFloat("Float" + std::to_string(i), floats[i]);
        }
        for (std::size_t i = 0; i < strings.size(); ++i) {
            prefs.SetString("String" + std::to_string(i), strings[i]);
        }
        // Saving on every change is on by default in Open(), so nothing is pending although Save()
        // was not called.
        EXPECT_FALSE(prefs.HasUnsavedChanges());
    }
    const Preferences reopened = Open();
    for (std::size_t i = 0; i < ints.size(); ++i) {
        // The default 12345 is not among the written values, so a lost key cannot pass for a
        // stored 0.
        EXPECT_EQ(reopened.GetInt("Int" + std::to_string(i), 12345), ints[i]) << i;
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const float read = reopened.GetFloat("Float" + std::to_string(i), 12345.0f);
        // NaN may come back with other payload bits, so any NaN is accepted for a NaN; all other
        // values must match bit for bit.
        EXPECT_TRUE(SameBits(read, floats[i]) || (std::isnan(read) && std::isnan(floats[i])))
            << i << ": wrote " << floats[i] << ", read " << read;
    }
    for (std::size_t i = 0; i < strings.size(); ++i) {
        EXPECT_EQ(reopened.GetString("String" + std::to_string(i), "default"), strings[i]) << i;
    }
    // The three types share one set of keys: 5 + 10 + 5 = 20.
    EXPECT_EQ(reopened.KeyCount(), ints.size() + floats.size() + strings.size());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(PreferencesTest, AbsentKeysGiveTheDefaults)
{
    const Preferences prefs = Open();
    EXPECT_FALSE(prefs.HasKey("CurrentLevel"));
    EXPECT_EQ(prefs.TypeOf("CurrentLevel"), std::nullopt);
    EXPECT_EQ(prefs.GetInt("VibrationOn", 1), 1);
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 0);
    EXPECT_EQ(prefs.GetFloat("Volume", 0.75f), 0.75f);
    EXPECT_EQ(prefs.GetString("Players", "0"), "0");
    EXPECT_FALSE(std::filesystem::exists(FilePath())) << "reading must not create the file";
}

TEST_F(PreferencesTest, TypeMismatchGivesTheDefaultAndSettingAnotherTypeReplaces)
{
    Preferences prefs = Open();
    prefs.SetString("CurrentLevel", "7");
    EXPECT_TRUE(prefs.HasKey("CurrentLevel"));
    EXPECT_EQ(prefs.TypeOf("CurrentLevel"), Preferences::ValueType::String);
    // The text "7" is not parsed into a number; a value of another type reads as if the key were
    // absent.
    EXPECT_EQ(prefs.GetInt("CurrentLevel", -1), -1);
    EXPECT_EQ(prefs.GetFloat("CurrentLevel", -1.0f), -1.0f);

    prefs.SetFloat("SoftCurrency", 2.9f);
    EXPECT_EQ(prefs.GetInt("SoftCurrency", -1), -1) << "a float is not truncated into an int";

    // Setting the int must also drop the string of the same name. If both reached the file, the
    // key would stand in two sections, which a later load reports as an error.
    prefs.SetInt("CurrentLevel", 7);
    const Preferences reopened = Open();
    EXPECT_EQ(reopened.TypeOf("CurrentLevel"), Preferences::ValueType::Int);
    EXPECT_EQ(reopened.GetInt("CurrentLevel", -1), 7);
    EXPECT_EQ(reopened.GetString("CurrentLevel", "none"), "none");
}

TEST_F(PreferencesTest, DeletedKeysStayDeletedAfterReopen)
{
    {
        Preferences prefs = Open();
        prefs.SetInt("A", 1);
        prefs.SetInt("B", 2);
        prefs.SetString("C", "c");
        prefs.DeleteKey("A");
        // Deleting a key that does not exist is allowed and leaves the others alone.
        prefs.DeleteKey("missing");
    }
    {
        Preferences prefs = Open();
        EXPECT_FALSE(prefs.HasKey("A"));
        EXPECT_EQ(prefs.GetInt("B"), 2);
        prefs.DeleteAll();
    }
    // The emptied state has to survive the reopen as well, so DeleteAll() must reach the file.
    EXPECT_EQ(Open().KeyCount(), 0u);
}

TEST_F(PreferencesTest, DeferredModeWritesOnlyOnSave)
{
    Preferences prefs = Open(false);
    prefs.SetInt("CurrentLevel", 3);
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    // A second store sees what is on disk and not what the first holds in memory, so the key must
    // still be absent here.
    EXPECT_FALSE(Open(false).HasKey("CurrentLevel"));
    EXPECT_TRUE(prefs.Save());
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    EXPECT_EQ(Open(false).GetInt("CurrentLevel"), 3);
}

TEST_F(PreferencesTest, UnreadableFileIsMovedAsideAndTheStoreStartsFromDefaults)
{
    struct Case {
        const char* name;
        std::string contents;
    };
    // An empty file counts as damaged, unlike a missing one. 1e400 is valid JSON but exceeds the
    // largest double, about 1.8e308. The 100000 open brackets must be refused as too deep and must
    // not exhaust the stack.
    const Case cases[] = {
        {"syntax error", "{\"ints\": {\"CurrentLevel\": 4"},
        {"empty file", ""},
        {"top level array", "[1, 2]"},
        {"number beyond a double", "{\"ints\": {\"SoftCurrency\": 1e400}}"},
        {"nested too deep", "{\"strings\": {\"A\": " + std::string(100000, '[') + "}}"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A directory per case lets the test count entries without seeing files moved aside by
        // earlier cases.
        TempDirectory caseDirectory;
        const std::filesystem::path file = caseDirectory.Path() / "prefs.json";
        WriteText(file, testCase.contents);
        std::vector<std::string> caseWarnings;
        Preferences prefs(caseDirectory.Path(), {true, [&](std::string_view line) { caseWarnings.emplace_back(line); }});

        EXPECT_EQ(prefs.KeyCount(), 0u);
        EXPECT_EQ(prefs.GetInt("CurrentLevel", 0), 0);
        ASSERT_EQ(caseWarnings.size(), 1u);
        EXPECT_THAT(caseWarnings[0], HasSubstr(file.string()));
        const std::vector<std::string> entries = caseDirectory.Entries();
        // The single entry is the file moved aside: no new prefs.json appears until a value is
        // set.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_THAT(entries[0], StartsWith("prefs.json.bad-"));
        EXPECT_EQ(ReadText(caseDirectory.Path() / entries[0]), testCase.contents) << "the bad file must be kept as is";

        // The store carries on with a sound file.
        prefs.SetInt("CurrentLevel", 1);
        EXPECT_EQ(Preferences(caseDirectory.Path()).GetInt("CurrentLevel"), 1);
    }
}

TEST_F(PreferencesTest, OneBadValueIsDroppedAndTheOthersAreKept)
{
    // Each file holds SoftCurrency 950 and CurrentSkin 2, which read well, and one bad thing.
    struct Case {
        const char* name;
        const char* text;
        const char* dropped;
    };
    // An int must be written as an integer, so even 3.0 is refused. 4294967296 is 2^32, which
    // would become 0 if cut to 32 bits. 1e300 fits a double but not a float, whose limit is about
    // 3.4e38. For a key in two sections the earlier section wins, so the int 950 stays and the
    // string is dropped.
    const Case cases[] = {
        {"fractional int", R"({"ints": {"SoftCurrency": 950, "CurrentSkin": 2, "CurrentLevel": 3.0}})",
         R"("ints"/"CurrentLevel" = 3.0 is not a valid int)"},
        {"string in ints", R"({"ints": {"SoftCurrency": 950, "CurrentSkin": 2, "CurrentLevel": "4"}})",
         R"("ints"/"CurrentLevel" = "4" is not a valid int)"},
        {"int out of 32-bit range", R"({"ints": {"SoftCurrency": 950, "CurrentSkin": 2, "CurrentLevel": 4294967296}})",
         R"("ints"/"CurrentLevel" = 4294967296 is not a valid int)"},
        {"float out of range", R"({"ints": {"SoftCurrency": 950, "CurrentSkin": 2}, "floats": {"Volume": 1e300}})",
         R"("floats"/"Volume" = 1e+300 is not a valid float)"},
        {"unknown section", R"({"ints": {"SoftCurrency": 950, "CurrentSkin": 2}, "bools": {"On": true}})",
         R"(unknown section "bools")"},
        {"section not an object", R"({"ints": {"SoftCurrency": 950, "CurrentSkin": 2}, "floats": [4]})",
         R"(section "floats" is not an object)"},
        {"key in two sections", R"({"ints": {"SoftCurrency": 950, "CurrentSkin": 2}, "strings": {"SoftCurrency": "x"}})",
         R"("strings"/"SoftCurrency" = "x": the key is in an earlier section too)"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TempDirectory caseDirectory;
        const std::filesystem::path file = caseDirectory.Path() / "prefs.json";
        const std::string text = testCase.text;
        WriteText(file, text);
        std::vector<std::string> caseWarnings;
        {
            Preferences prefs(caseDirectory.Path(), {true, [&](std::string_view line) { caseWarnings.emplace_back(line); }});
            EXPECT_EQ(prefs.GetInt("SoftCurrency"), 950);
            EXPECT_EQ(prefs.GetInt("CurrentSkin"), 2);
            EXPECT_FALSE(prefs.HasKey("CurrentLevel"));
            // One bad thing gives one warning, and the good values beside it cause none.
            ASSERT_EQ(caseWarnings.size(), 1u);
            EXPECT_THAT(caseWarnings[0], HasSubstr(file.string()));
            EXPECT_THAT(caseWarnings[0], HasSubstr(testCase.dropped));
        }
        // The file as it was stays for the record; the store's file now reads without complaint.
        const std::vector<std::string> entries = caseDirectory.Entries();
        // Unlike a wholly unreadable file, this one leaves two entries right after loading, since
        // the kept values are written back without any setter call. The indexes below rely on the
        // listing being sorted, where prefs.json comes before the longer name that starts with it.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0], "prefs.json");
        EXPECT_THAT(entries[1], StartsWith("prefs.json.bad-"));
        EXPECT_EQ(ReadText(caseDirectory.Path() / entries[1]), text);
        // Cleared so that the check below speaks for the reopen alone.
        caseWarnings.clear();
        Preferences reopened(caseDirectory.Path(), {true, [&](std::string_view line) { caseWarnings.emplace_back(line); }});
        EXPECT_EQ(reopened.GetInt("SoftCurrency"), 950);
        EXPECT_TRUE(caseWarnings.empty());
    }
}

TEST_F(PreferencesTest, AFifoInPlaceOfTheFileIsMovedAsideWithoutWaiting)
{
    if (!Engine::Testing::kHaveFifos) GTEST_SKIP() << Engine::Testing::kNoFifos;
    // Opening a FIFO for reading normally blocks until a writer opens it. There is no writer here,
    // so a store that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(FilePath().c_str(), 0600), 0);
    Preferences prefs = Open();
    EXPECT_EQ(prefs.KeyCount(), 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("not a regular file"));
    // With the FIFO out of the way, the first change creates an ordinary file under the same name.
    prefs.SetInt("CurrentLevel", 2);
    EXPECT_EQ(Open().GetInt("CurrentLevel"), 2);
}

TEST_F(PreferencesTest, ABatchReachesTheDiskAsOneReplacement)
{
    Preferences prefs = Open();
    prefs.SetInt("SoftCurrency", 100);
    prefs.SetInt("CurrentLevel", 4);
    {
        // While a batch is open, changes stay in memory; they are written when the outermost batch
        // ends.
        Preferences::Batch win(prefs);
        prefs.SetInt("SoftCurrency", 250);
        {
            // The end of this inner batch must not write, or the store opened below would already
            // find 250 and 5.
            Preferences::Batch nested(prefs);
            prefs.SetInt("CurrentLevel", 5);
        }
        // A kill now would find the state before the win, all of it.
        const Preferences onDisk = Open();
        EXPECT_EQ(onDisk.GetInt("SoftCurrency"), 100);
        EXPECT_EQ(onDisk.GetInt("CurrentLevel"), 4);
        // The store itself sees the new value at once, although the file still says 100.
        EXPECT_EQ(prefs.GetInt("SoftCurrency"), 250);
    }
    const Preferences onDisk = Open();
    EXPECT_EQ(onDisk.GetInt("SoftCurrency"), 250);
    EXPECT_EQ(onDisk.GetInt("CurrentLevel"), 5);
    EXPECT_FALSE(prefs.HasUnsavedChanges());
}

TEST_F(PreferencesTest, SecondBadFileIsMovedAsideBesideTheFirst)
{
    WriteText(FilePath(), "{");
    // This temporary store moves the bad file aside while opening and is gone at the end of the
    // statement.
    Open();
    WriteText(FilePath(), "}");
    Open();
    const std::vector<std::string> entries = directory.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // Joining the contents to "{}" shows that both files were kept and that the earlier one is
    // listed first. The two opens follow each other at once, so the names must differ even for
    // files moved aside at nearly the same time.
    EXPECT_EQ(ReadText(directory.Path() / entries[0]) + ReadText(directory.Path() / entries[1]), "{}");
}

TEST_F(PreferencesTest, TemporaryLeftByAnInterruptedWriteIsIgnoredAndRemoved)
{
    Open().SetInt("CurrentLevel", 5);
    // A text cut off in the middle, as an interrupted write would leave it. If it were read in
    // place of prefs.json, the level 5 would be lost.
    WriteText(directory.Path() / "prefs.json.tmp", "{\"ints\": {\"CurrentLe");
    const Preferences prefs = Open();
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 5);
    EXPECT_TRUE(warnings.empty());
    // Opening the store is enough to remove the leftover file; no change or save is needed.
    EXPECT_EQ(directory.Entries(), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(PreferencesTest, FailedSaveIsReportedAndKeptPending)
{
    const std::filesystem::path blocker = directory.Path() / "not-a-directory";
    WriteText(blocker, "x");
    // The path runs through a regular file, so the directory cannot be made. Constructing the
    // store still works, and the trouble shows at the first write.
    Preferences prefs(blocker / "pellwick", {true, [this](std::string_view line) { warnings.emplace_back(line); }});
    prefs.SetInt("CurrentLevel", 2);
    EXPECT_EQ(prefs.GetInt("CurrentLevel"), 2);
    // A failed write keeps the change marked as pending, so that a later save can try again.
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    EXPECT_FALSE(prefs.Save());
    ASSERT_FALSE(warnings.empty());
    EXPECT_THAT(warnings[0], HasSubstr("cannot save"));
}

TEST_F(PreferencesTest, AFailedWriteIsOneLineNamingTheFileAndTheNextWriteCatchesUp)
{
    const std::filesystem::path blocker = directory.Path() / "pellwick";
    WriteText(blocker, "x");
    Preferences prefs(blocker, {true, [this](std::string_view line) { warnings.emplace_back(line); }});
    prefs.SetInt("SoftCurrency", 40);
    // The count of one covers opening and setting together, so opening the store must not warn by
    // itself.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("cannot save " + (blocker / "prefs.json").string()));
    EXPECT_EQ(prefs.GetInt("SoftCurrency"), 40) << "the value stays in memory";

    // Once the directory can be made, the next change writes everything held.
    std::filesystem::remove(blocker);
    // Each write holds the whole store and not just the changed key, which is how the earlier
    // SoftCurrency of 40 reaches the disk along with the level.
    prefs.SetInt("CurrentLevel", 3);
    EXPECT_TRUE(prefs.Flush());
    // Still the one warning from before, so the successful retry adds none.
    EXPECT_EQ(warnings.size(), 1u);
    const Preferences reopened(blocker);
    EXPECT_EQ(reopened.GetInt("SoftCurrency"), 40);
    EXPECT_EQ(reopened.GetInt("CurrentLevel"), 3);
}

TEST_F(PreferencesTest, InvalidUtf8IsReplacedSoMemoryAndFileAgree)
{
    // The first literal is split because a hex escape takes in every hex digit that follows, and
    // the c would become part of the number.
    const char* invalid[] = {
        ("ab\xFF" "c"),        // a byte that never occurs in UTF-8
        "\xC0\xAF",            // overlong "/"
        "\xED\xA0\x80",        // surrogate
        "\xF4\x90\x80\x80",    // beyond U+10FFFF
        "euro \xE2\x82",        // cut short
    };
    Preferences prefs = Open();
    for (const char* text : invalid) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        warnings.clear();
        prefs.SetString("Name", text);
        const std::string inMemory = prefs.GetString("Name");
        // EF BF BD is U+FFFD, the replacement character, in UTF-8.
        EXPECT_THAT(inMemory, HasSubstr("\xEF\xBF\xBD"));
        EXPECT_EQ(warnings.size(), 1u);
        // The repair happens when the value is set, so the setter's memory and a fresh load give
        // the same text.
        EXPECT_EQ(Open().GetString("Name"), inMemory);
        EXPECT_EQ(warnings.size(), 1u) << "the file written must load without complaint";
    }
    // The two bytes of the cut-off character become one replacement character and not one for each
    // byte.
    EXPECT_EQ(prefs.GetString("Name"), "euro \xEF\xBF\xBD");
}

TEST(DataDirectory, FollowsXdgThenHome)
{
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An empty or relative XDG path is passed over in favour of the home directory, and a relative
    // home is refused too. With neither usable the result is an empty path, not one below the
    // current directory.
    const Case cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data/pellwick"},
        {"", "/home/u", "/home/u/.local/share/pellwick"},
        {"relative/dir", "/home/u", "/home/u/.local/share/pellwick"},
        {"", "", ""},
        {"", "relative-home", ""},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(DataDirectoryFor(testCase.xdg, testCase.home), std::filesystem::path(testCase.expected))
            << "xdg=" << testCase.xdg << " home=" << testCase.home;
    }
}

TEST(DataDirectory, DefaultIsCreatedUnderXdgDataHome)
{
    TempDirectory root;
    // This folder does not exist yet, so both it and the one below it have to be created.
    const std::filesystem::path xdg = root.Path() / "share";
    ASSERT_EQ(setenv("XDG_DATA_HOME", xdg.c_str(), 1), 0);
    std::string error;
    const std::optional<std::filesystem::path> directory = DefaultDataDirectory(&error);
    // The variable belongs to the whole process, so it is removed before the fatal check below,
    // which could leave the test early and let it affect later ones.
    unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(directory.has_value()) << error;
    EXPECT_EQ(*directory, xdg / "pellwick");
    EXPECT_TRUE(std::filesystem::is_directory(*directory));
}

} // namespace
} // namespace Engine
