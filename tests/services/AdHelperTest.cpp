// The remote-settings queries for ad pacing.
#include <gtest/gtest.h>

#include "platform/engine/Service.h"
#include "platform/prefs/RemoteSettings.h"
#include "services/AdHelper.h"
#include "support/TempDirectory.h"

namespace {

using Pellwick::Wrappers::AdHelper;

// The fixture gives each test its own settings file. Since `dir` is declared before `remote`, the
// settings object is destroyed while the directory still exists.
class AdHelperTest : public ::testing::Test {
protected:
    // May be called again within one test: the file is overwritten, a new object replaces the old
    // one, and the service is pointed at it before anything reads a setting.
    void Use(const std::string& defaults) {
        Engine::Testing::WriteText(dir.Path() / "remote_settings.json", defaults);
        remote = std::make_unique<Engine::RemoteSettings>(dir.Path() / "remote_settings.json", dir.Path() / "data");
        Engine::Service<Engine::RemoteSettings>::Set(remote.get());
    }
    // The service holds a plain pointer to the object `remote` owns, so it is cleared before that
    // member is destroyed.
    void TearDown() override { Engine::Service<Engine::RemoteSettings>::Clear(); }

    Engine::Testing::TempDirectory dir{"adhelper"};
    std::unique_ptr<Engine::RemoteSettings> remote;
};

// The level wraps at the pattern's length: level 5 in "0110" reads index 1, a '1', so a video is
// wanted. Level -1 reads the last character.
TEST_F(AdHelperTest, TheRewardedPatternRepeatsOverTheLevels) {
    Use(R"({"RewardedVideoAfterLevelState": "0110"})");
    const bool expected[] = {false, true, true, false, false, true, true, false};
    for (int level = 0; level < 8; ++level) EXPECT_EQ(AdHelper::NeedRewardedVideo(level), expected[level]) << level;
    EXPECT_FALSE(AdHelper::NeedRewardedVideo(-1)) << "counts back from the end";
    EXPECT_TRUE(AdHelper::NeedRewardedVideo(-2));
}

TEST_F(AdHelperTest, AnEmptyOrMissingPatternWantsNoVideo) {
    Use(R"({"RewardedVideoAfterLevelState": ""})");
    EXPECT_FALSE(AdHelper::NeedRewardedVideo(0));
    EXPECT_FALSE(AdHelper::NeedRewardedVideo(7));
    Use("{}");
    EXPECT_FALSE(AdHelper::NeedRewardedVideo(0)) << "the default is \"0\"";
    // With no settings service registered, the answer must still be false.
    Engine::Service<Engine::RemoteSettings>::Clear();
    EXPECT_FALSE(AdHelper::NeedRewardedVideo(3));
}

TEST_F(AdHelperTest, PlayInterstitialAfterTimerReadsTheBoolDefaultFalse) {
    Use(R"({"PlayInterstitialAfterTimer": true})");
    EXPECT_TRUE(AdHelper::PlayInterstitialAfterTimer());
    // A string is not taken as a bool, so the default stands.
    Use(R"({"PlayInterstitialAfterTimer": "yes"})");
    EXPECT_FALSE(AdHelper::PlayInterstitialAfterTimer());
    Use("{}");
    EXPECT_FALSE(AdHelper::PlayInterstitialAfterTimer());
}

}  // namespace
