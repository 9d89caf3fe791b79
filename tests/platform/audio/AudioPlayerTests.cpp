/*
 * Drives AudioPlayer through SDL's dummy and disk audio drivers and judges it by two kinds of
 * evidence: the Played() record of requests, and the raw float samples that the disk driver writes
 * to a temporary file. A disk recording sets SDL_DISKAUDIOFILE before Open, lets real time pass
 * while the device pulls audio, closes the player and only then reads the file back. The master
 * volume is global state that outlives a player, so the fixture puts it back after each test. Each
 * player is handed a sound bank of its own.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/AudioPlayer.h"
#include "platform/engine/MasterVolume.h"
#include "platform/engine/Log.h"
#include "support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using Engine::Audio::AudioPlayer;
using Engine::Audio::SoundBank;

// A failed load is reported with EXPECT because gtest's ASSERT macros need a function returning
// void, and this one returns the bank.
SoundBank ShippedBank() {
    auto bank = SoundBank::Load(fs::path(PELLWICK_SOURCE_DIR) / "content/sounds/sounds.json");
    EXPECT_TRUE(bank) << bank.Error();
    return std::move(bank.Value());
}

class AudioPlayerTest : public ::testing::Test {
protected:
    // A test that ends at volume 0 would otherwise make Play return false in the next one.
    void TearDown() override { Engine::SetMasterVolume(1.0f); }
};

TEST_F(AudioPlayerTest, RecordsEffectsInOrderAndSkipsThemWhileMuted) {
    AudioPlayer player(ShippedBank());
    // The dummy driver needs no sound hardware, so the test also runs on a machine without any.
    ASSERT_TRUE(player.Open("dummy"));
    EXPECT_TRUE(player.Play("Jump"));
    EXPECT_TRUE(player.Play("DoorPassed"));
    // At master volume 0 Play returns false and leaves no entry, which is why "SawCut" is absent
    // from the list compared at the end.
    Engine::SetMasterVolume(0.0f);
    EXPECT_FALSE(player.Play("SawCut"));
    Engine::SetMasterVolume(0.4f);
    EXPECT_TRUE(player.Play("Win"));
    player.PlayMusic();
    player.PlayMusic();  // already on: not started twice
    // Music goes into the same ordered record under the name "music", and the second PlayMusic
    // adds no second entry.
    EXPECT_EQ(player.Played(), (std::vector<std::string>{"Jump", "DoorPassed", "Win", "music"}));
}

TEST_F(AudioPlayerTest, UnknownEffectIsLoggedOnceAndNotRecorded) {
    AudioPlayer player(ShippedBank());
    // The capture has to exist before the first Play, because only that call writes the message.
    Engine::Log::Capture log;
    EXPECT_FALSE(player.Play("Trumpet"));
    EXPECT_FALSE(player.Play("Trumpet"));
    EXPECT_EQ(log.Count("no sound named \"Trumpet\""), 1u);
    EXPECT_TRUE(player.Played().empty());
}

TEST_F(AudioPlayerTest, NoDeviceIsSilentWithOneLineAndStillRecords) {
    AudioPlayer player(ShippedBank());
    Engine::Log::Capture log;
    EXPECT_FALSE(player.Open("nosuchdriver"));
    EXPECT_FALSE(player.HasDevice());
    EXPECT_EQ(log.Count("no audio device"), 1u);
    // True here means that the request was accepted and recorded, not that anything can be heard.
    EXPECT_TRUE(player.Play("ButtonClick"));
    EXPECT_EQ(player.Played(), std::vector<std::string>{"ButtonClick"});
}

/// Plays `effect` of `bank` on SDL's disk driver at master volume `master` and returns the
/// samples written.
std::vector<float> RecordOnDisk(const std::string& effect, float master, SoundBank bank = ShippedBank()) {
    // Declared outside the inner block so that the directory outlives the player and the file is
    // still there to be read.
    Engine::Testing::TempDirectory dir("disk-audio");
    const fs::path file = dir.Path() / "out.raw";
    // SDL's disk driver looks this variable up when the device is opened, so it must be set before
    // Open. The final 1 overwrites the path left by an earlier recording in the same process.
    SDL_setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
    {
        AudioPlayer player(std::move(bank));
        EXPECT_TRUE(player.Open("disk"));
        Engine::SetMasterVolume(master);
        // The result is ignored because the muted recording passes master 0, where Play returns
        // false and the file must still fill with silence.
        player.Play(effect);
        // The disk driver writes at the pace of a real device; the effects are under a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        // Closing ends the driver's writing, so the file is complete when it is read below.
        player.Close();
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division drops an incomplete last float: 4098 bytes give 1024 samples. Copying with
    // memcpy avoids reading the char buffer through a float pointer.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

/// Samples from the first to the last one that sounds.
std::size_t SoundingLength(const std::vector<float>& samples) {
    // Starting first at the size makes silent or empty input end with first above last, which
    // yields 0. Sound at indices 3 to 10 yields 7.
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 1e-4f) {
            first = std::min(first, i);
            last = i;
        }
    }
    return first < last ? last - first : 0;
}

float Peak(const std::vector<float>& samples) {
    // Empty input gives 0, the same as silence, so callers that expect silence must check the size
    // as well.
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST_F(AudioPlayerTest, DiskDriverWritesTheMixScaledByVolumeAndMasterVolume) {
    const SoundBank bank = ShippedBank();
    const auto* clip = bank.Find("RightAnswer");  // no pitch variation: the peak is exact
    ASSERT_NE(clip, nullptr);
    // Taken from the bank's own samples, before the clip volume or the master volume is applied.
    const float clipPeak = Peak(clip->samples);

    const std::vector<float> full = RecordOnDisk("RightAnswer", 1.0f);
    // A recording no longer than the clip may have cut it off, which would make the peak and
    // length checks below meaningless.
    ASSERT_GT(full.size(), clip->samples.size()) << "the driver wrote less than the effect";
    EXPECT_NEAR(Peak(full), clipPeak * clip->volume, 0.01f);
    // The effect sounds once: its samples appear in the file in one stretch of about its length.
    EXPECT_NEAR(static_cast<double>(SoundingLength(full)), static_cast<double>(clip->samples.size()),
                clip->samples.size() * 0.05);

    // Only the master volume differs from the first recording, so the peak must halve: 0.8 would
    // become 0.4.
    const std::vector<float> half = RecordOnDisk("RightAnswer", 0.5f);
    EXPECT_NEAR(Peak(half), clipPeak * clip->volume * 0.5f, 0.01f);

    const std::vector<float> muted = RecordOnDisk("RightAnswer", 0.0f);
    // Needed because Peak also returns 0 for an empty file; this shows that the driver ran and
    // wrote silence.
    EXPECT_FALSE(muted.empty());
    EXPECT_EQ(Peak(muted), 0.0f);
}

TEST_F(AudioPlayerTest, PitchVariationPlaysTheEffectFasterOrSlowerWithinItsRange) {
    Engine::Testing::TempDirectory dir("pitch");
    fs::copy_file(fs::path(PELLWICK_SOURCE_DIR) / "content/sounds/right_answer.wav", dir.Path() / "tone.wav");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // list before Load reads it.
    std::ofstream(dir.Path() / "sounds.json") << R"({"effects": {"Tone": {"file": "tone.wav", "pitchVariation": 0.4}}})";
    auto bank = SoundBank::Load(dir.Path() / "sounds.json");
    ASSERT_TRUE(bank) << bank.Error();
    // Read before the next statement moves the bank away.
    const double length = static_cast<double>(bank.Value().Find("Tone")->samples.size());
    const double played = static_cast<double>(SoundingLength(RecordOnDisk("Tone", 1.0f, std::move(bank.Value()))));
    // A pitch factor p in [0.6, 1.4] plays the samples in length / p.
    EXPECT_GE(played, length / 1.4 * 0.98);
    // For a clip of 10000 samples the two bounds are about 7000 and 17000. The factors 0.98 and
    // 1.02 leave 2% for samples at the edges that fall below the sounding threshold.
    EXPECT_LE(played, length / 0.6 * 1.02);
    EXPECT_GT(std::abs(played - length), length * 0.01) << "played at its own pitch: no variation";
}

TEST_F(AudioPlayerTest, MusicLoopsOnTheDiskDriver) {
    Engine::Testing::TempDirectory dir("disk-music");
    const fs::path file = dir.Path() / "music.raw";
    SDL_setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
    SoundBank bank = ShippedBank();
    // Checked while this test still owns the bank; it is moved into the player below.
    ASSERT_NE(bank.Music(), nullptr);
    {
        AudioPlayer player(std::move(bank));
        ASSERT_TRUE(player.Open("disk"));
        player.PlayMusic();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        player.StopMusic();
        // Keeps the device running after the stop, so that the end of the file holds silence and
        // not the last of the music.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        player.Close();
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    // Guards the slices below: the last 2048 samples must exist, and the first third must not be
    // empty.
    ASSERT_GT(samples.size(), 4096u);
    // Sounding at first, silent at the end after the stop.
    EXPECT_GT(Peak(std::vector<float>(samples.begin(), samples.begin() + samples.size() / 3)), 0.05f);
    // About 500 ms of music is followed by 300 ms of silence, so the first third lies within the
    // music and this short tail within the silence. The comparison is exact because a stopped
    // track must add nothing to the mix.
    EXPECT_EQ(Peak(std::vector<float>(samples.end() - 2048, samples.end())), 0.0f);
}

}  // namespace
