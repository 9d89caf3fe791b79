/*
 * Writes cache files, reads them back and checks the status, payload and problem text of each
 * lookup. The fixture puts one good file on disk before each of its tests, which then read it with
 * matching or different arguments, damage it, replace it or look elsewhere. Hits and missing files
 * carry no problem text, while stale and corrupt ones name the file and the reason. The last two
 * tests stand alone and cover a folder that cannot be made and the HashBytes function.
 */
#include "platform/prefs/CacheFile.h"

#include "support/TempDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace Engine {
namespace {

using Testing::ReadText;
using Testing::TempDirectory;
using Testing::WriteText;
using ::testing::HasSubstr;
using Status = CacheLookup::Status;

constexpr std::uint64_t kKey = 0x1234'5678'9abc'def0ULL;

struct CacheFileFixture : ::testing::Test {
    TempDirectory directory{"cache-file"};
    // Neither parent folder exists yet, so the write in SetUp also shows that WriteCacheFile makes
    // them.
    std::filesystem::path file = directory.Path() / "made" / "on demand" / "atlas.bin";
    // The explicit length keeps the zero byte, where a plain C string would end after "glyphs".
    // The size is 17 + 3000 = 3017 bytes, the number the damage messages below expect.
    std::string payload = std::string("glyphs\0and pixels", 17) + std::string(3000, '\x7f');

    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its file.
        ASSERT_TRUE(WriteCacheFile(file, "fnt1", kKey, payload, error)) << error;
    }
};

TEST_F(CacheFileFixture, AWrittenFileIsReadBackForTheSameKindAndKey) {
    const CacheLookup read = ReadCacheFile(file, "fnt1", kKey);
    EXPECT_EQ(read.status, Status::Hit) << read.problem;
    EXPECT_EQ(read.payload, payload);
    EXPECT_EQ(read.problem, "");
    // Replaced in one step: nothing is left beside it.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(CacheFileFixture, AMissingFileIsAMissWithoutAProblem) {
    const CacheLookup read = ReadCacheFile(directory.Path() / "none.bin", "fnt1", kKey);
    EXPECT_EQ(read.status, Status::Missing);
    EXPECT_EQ(read.problem, "");
}

TEST_F(CacheFileFixture, OtherInputsOrAnotherKindMakeTheFileStale) {
    const CacheLookup otherKey = ReadCacheFile(file, "fnt1", kKey + 1);
    EXPECT_EQ(otherKey.status, Status::Stale);
    EXPECT_EQ(otherKey.problem, file.string() + ": made from other inputs");
    EXPECT_EQ(otherKey.payload, "");
    const CacheLookup otherKind = ReadCacheFile(file, "prg1", kKey);
    EXPECT_EQ(otherKind.status, Status::Stale);
    EXPECT_EQ(otherKind.problem, file.string() + ": holds \"fnt1\", not \"prg1\"");
}

TEST_F(CacheFileFixture, DamageAnywhereMakesTheFileCorruptNamingItAndWhy) {
    // Every case starts from these intact bytes, so damage from one case does not carry into the
    // next.
    const std::string good = ReadText(file);
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
        const char* why;
    };
    // A flipped key or kind byte must read as a checksum mismatch and not as stale, so the
    // checksum covers those header fields and is judged before they are compared. The sizes in the
    // messages count the payload alone: one byte less than 3017 is 3016, one more is 3018.
    const Damage cases[] = {
        {"a flipped payload byte", [](std::string b) { b[b.size() - 100] ^= 1; return b; }, "damaged (checksum mismatch)"},
        {"a flipped key byte", [](std::string b) { b[9] ^= 1; return b; }, "damaged (checksum mismatch)"},
        {"a flipped kind byte", [](std::string b) { b[5] ^= 1; return b; }, "damaged (checksum mismatch)"},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 1); }, "holds 3016 bytes where its header says 3017"},
        {"a byte too many", [](std::string b) { return b + "x"; }, "holds 3018 bytes where its header says 3017"},
        {"cut inside the header", [](std::string b) { return b.substr(0, 20); }, "not a cache file"},
        {"empty", [](std::string) { return std::string(); }, "not a cache file"},
        {"some other file", [](std::string) { return std::string("{\"prefs\": true}") + std::string(40, ' '); }, "not a cache file"},
    };
    for (const Damage& d : cases) {
        WriteText(file, d.apply(good));
        const CacheLookup read = ReadCacheFile(file, "fnt1", kKey);
        EXPECT_EQ(read.status, Status::Corrupt) << d.what;
        EXPECT_EQ(read.problem, file.string() + ": " + d.why) << d.what;
        EXPECT_EQ(read.payload, "") << d.what;
    }
    // A directory where the file should be is no cache file either.
    std::filesystem::remove(file);
    // The file has to be removed first, because a directory cannot be created over it.
    std::filesystem::create_directory(file);
    const CacheLookup read = ReadCacheFile(file, "fnt1", kKey);
    EXPECT_EQ(read.status, Status::Corrupt);
    EXPECT_THAT(read.problem, HasSubstr("not a regular file"));
}

TEST_F(CacheFileFixture, WritingAgainReplacesTheOldFile) {
    std::string error;
    ASSERT_TRUE(WriteCacheFile(file, "fnt1", kKey + 7, "new", error)) << error;
    // The old key no longer matches, which shows that the second write took the place of the
    // first. The new payload is also far shorter, so leftover bytes of the old one would show.
    EXPECT_EQ(ReadCacheFile(file, "fnt1", kKey).status, Status::Stale);
    const CacheLookup read = ReadCacheFile(file, "fnt1", kKey + 7);
    EXPECT_EQ(read.status, Status::Hit);
    EXPECT_EQ(read.payload, "new");
}

TEST(CacheFileWrite, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
    TempDirectory directory{"cache-file"};
    // A regular file stands where the parent folder should be, so the folder cannot be created.
    WriteText(directory.Path() / "plain", "a file, not a folder");
    std::string error;
    EXPECT_FALSE(WriteCacheFile(directory.Path() / "plain" / "x.bin", "fnt1", kKey, "p", error));
    EXPECT_THAT(error, HasSubstr((directory.Path() / "plain").string()));
}

TEST(HashBytes, EveryByteAndTheSeedCount) {
    // With 8-byte words 37 bytes leave a tail of 5, and with 4-byte words a tail of 1.
    const std::string base(37, 'a');  // not a whole number of words: the tail counts too
    const std::uint64_t h = HashBytes(base);
    EXPECT_EQ(h, HashBytes(base));
    EXPECT_NE(h, HashBytes(base, 1));
    EXPECT_NE(h, HashBytes(base + std::string(1, '\0')));  // the length counts
    // Each round changes one byte of a fresh copy, so every position is tested by itself, the tail
    // included.
    for (std::size_t i = 0; i < base.size(); ++i) {
        std::string changed = base;
        changed[i] = 'b';
        EXPECT_NE(HashBytes(changed), h) << "byte " << i;
    }
}

} // namespace
} // namespace Engine
