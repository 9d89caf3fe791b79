/*
 * Checks the folder in which Font::Load keeps baked atlases between runs. The first load bakes and
 * writes a file, a later one reads it back, and a damaged or stale file is reported in one log
 * line, baked again and replaced. Each result is compared with a font baked while no folder was
 * set, so a cached font must match a fresh one exactly. The folder is a setting shared by all
 * loads, which is why the fixture sets it last and clears it afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/render/Font.h"
#include "support/TempDirectory.h"

using namespace Engine;
using Engine::Testing::ReadText;
using Engine::Testing::WriteText;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

const fs::path kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kSize = 20.0f;  // small: quick to bake

struct FontCacheFixture : ::testing::Test {
    // Comes first because the cache and font paths below are built from it.
    Engine::Testing::TempDirectory scratch{"font-cache"};
    fs::path cache = scratch.Path() / "cache";
    fs::path font = scratch.Path() / "Face.ttf";  // a copy, so that a test can change the font file
    FontPtr baked;                                // the same font baked without a cache

    void SetUp() override {
        if (!fs::exists(kRegular) || !fs::exists(kBold)) GTEST_SKIP() << "DejaVu fonts are not installed (fonts-dejavu-core)";
        fs::copy_file(kRegular, font);
        // Loaded before the cache folder is set, so this reference owes nothing to the cache.
        baked = Font::Load(font.string(), kSize);
        ASSERT_TRUE(baked);
        Font::SetCacheDirectory(cache);
    }
    // Without this, later tests would go on using a folder that goes away with the fixture. It
    // runs after a skipped test too.
    void TearDown() override { Font::SetCacheDirectory({}); }

    // Also checks that there is exactly one file, so a rebake that left a second one behind would
    // fail. The function returns a value and cannot use ASSERT, hence the guard for an empty
    // folder.
    fs::path KeptFile() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(cache)) files.push_back(entry.path());
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files[0];
    }
};

void ExpectSameFont(const Font& a, const Font& b) {
    EXPECT_EQ(a.PixelHeight(), b.PixelHeight());
    EXPECT_EQ(a.Ascent(), b.Ascent());
    EXPECT_EQ(a.Descent(), b.Descent());
    EXPECT_EQ(a.LineHeight(), b.LineHeight());
    // Besides ASCII, this takes the euro sign and a Chinese character. GetGlyph must return
    // something for each of them, so whether the font really has the last one is compared through
    // HasGlyph below.
    for (std::uint32_t cp : {std::uint32_t{'A'}, std::uint32_t{'g'}, std::uint32_t{'?'}, std::uint32_t{0x20AC}, std::uint32_t{0x4E2D}}) {
        const Glyph* x = a.GetGlyph(cp);
        const Glyph* y = b.GetGlyph(cp);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(x && y) << cp;
        EXPECT_EQ(x->codepoint, y->codepoint) << cp;
        EXPECT_EQ(x->advance, y->advance) << cp;
        EXPECT_EQ(x->x0, y->x0) << cp;
        EXPECT_EQ(x->y1, y->y1) << cp;
        EXPECT_EQ(x->uvMin, y->uvMin) << cp;
        EXPECT_EQ(x->uvMax, y->uvMax) << cp;
    }
    EXPECT_EQ(a.HasGlyph(0x4E2D), b.HasGlyph(0x4E2D));
    ASSERT_EQ(a.Atlas()->Width(), b.Atlas()->Width());
    ASSERT_EQ(a.Atlas()->Height(), b.Atlas()->Height());
    // Compares inside EXPECT_TRUE so that a mismatch does not print every pixel of both atlases.
    EXPECT_TRUE(a.Atlas()->Pixels() == b.Atlas()->Pixels());
    EXPECT_EQ(a.Atlas()->wrap, b.Atlas()->wrap);
    EXPECT_EQ(a.Path(), b.Path());
}

TEST_F(FontCacheFixture, TheFirstLoadKeepsTheAtlasAndTheNextReadsItBack) {
    Log::Capture log;
    const FontPtr first = Font::Load(font.string(), kSize);
    ASSERT_TRUE(first);
    ExpectSameFont(*first, *baked);
    const fs::path kept = KeptFile();
    // The name starts with the font file's stem and the pixel size, so sizes do not overwrite each
    // other.
    EXPECT_THAT(kept.filename().string(), HasSubstr("Face-20-"));
    const std::string bytes = ReadText(kept);

    const FontPtr second = Font::Load(font.string(), kSize);
    ASSERT_TRUE(second);
    ExpectSameFont(*second, *baked);
    EXPECT_EQ(ReadText(kept), bytes);  // read, not written again
    EXPECT_EQ(log.Count(""), 0u);
}

TEST_F(FontCacheFixture, ADamagedAtlasFileIsOneLineNamingItThenBakedAndKeptAgain) {
    ASSERT_TRUE(Font::Load(font.string(), kSize));
    const fs::path kept = KeptFile();
    const std::string good = ReadText(kept);
    // Three kinds of damage: a file cut in half, one byte changed near the end with the length
    // unchanged, and an empty file. The second cannot be found by checking the size alone.
    for (const std::string& damaged : {good.substr(0, good.size() / 2), std::string(good).replace(good.size() - 10, 1, "\x01"), std::string()}) {
        WriteText(kept, damaged);
        Log::Capture log;
        const FontPtr font2 = Font::Load(font.string(), kSize);
        ASSERT_TRUE(font2);
        ExpectSameFont(*font2, *baked);
        // One damaged file gives one line, even though it is both rejected and written anew.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_THAT(log.Lines()[0].message, HasSubstr("font atlas cache " + kept.string() + ": "));
        EXPECT_THAT(log.Lines()[0].message, HasSubstr("; baking it again"));
        // Baking the same font again must give the same bytes, so the replacement equals the first
        // file.
        EXPECT_EQ(ReadText(kept), good);  // kept anew
    }
}

TEST_F(FontCacheFixture, AnAtlasOfAnotherFontFileIsStaleAndBakedAgainFromTheNewOne) {
    ASSERT_TRUE(Font::Load(font.string(), kSize));
    // The cache file is named after the font's path and size, neither of which changes below. Only
    // the font's contents can reveal that the atlas is out of date.
    const fs::path kept = KeptFile();
    // The font package was updated: same path, other bytes.
    fs::copy_file(kBold, font, fs::copy_options::overwrite_existing);
    Log::Capture log;
    const FontPtr updated = Font::Load(font.string(), kSize);
    ASSERT_TRUE(updated);
    // Turns the cache off so that the bold reference is baked directly from the new file.
    Font::SetCacheDirectory({});
    const FontPtr boldBaked = Font::Load(font.string(), kSize);
    ASSERT_TRUE(boldBaked);
    ExpectSameFont(*updated, *boldBaked);
    // Guards against both bold loads having returned the old regular face, which would make them
    // equal as well.
    EXPECT_NE(updated->GetGlyph('M')->advance, baked->GetGlyph('M')->advance);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, "font atlas cache " + kept.string() + ": made from other inputs; baking it again");
    // The new atlas replaced the old one under the same name instead of being added beside it.
    EXPECT_EQ(KeptFile(), kept);
}

TEST_F(FontCacheFixture, EachSizeHasAFileOfItsOwn) {
    ASSERT_TRUE(Font::Load(font.string(), kSize));
    const FontPtr larger = Font::Load(font.string(), 24.0f);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->PixelHeight(), 24.0f);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(cache)) ++files;
    // One file for size 20 and one for 24.
    EXPECT_EQ(files, 2u);
}

TEST_F(FontCacheFixture, AFolderThatCannotBeWrittenLeavesTheFontBakedAndSaysWhy) {
    // Font is a regular file, so no directory can be created beneath it, whatever the user's
    // permissions.
    Font::SetCacheDirectory(font / "cache");  // below a file: cannot be made
    Log::Capture log;
    const FontPtr loaded = Font::Load(font.string(), kSize);
    ASSERT_TRUE(loaded);
    // A cache that cannot be written costs only the saved time: the font itself must come out
    // complete.
    ExpectSameFont(*loaded, *baked);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0].message, HasSubstr("font atlas cache: cannot create " + (font / "cache").string()));
    EXPECT_THAT(log.Lines()[0].message, HasSubstr("; atlases are not kept this run"));
    // Once: the next font is baked without trying again.
    const FontPtr bold = Font::Load(kBold.string(), kSize);
    ASSERT_TRUE(bold);
    // The first failure switches the cache off for the run, so the second font adds no line.
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
