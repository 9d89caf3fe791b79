/*
 * Loads the shipped sound list and small faulty ones written to a temporary directory, and checks
 * what SoundBank::Load returns for each: clips at the mix rate on success, or a message naming the
 * file and the value on failure. The shipped-content tests measure the length and peak of the
 * decoded samples, so they check the sound files as well as the loader. The faulty lists run
 * through one parameterized test that looks for a fragment of the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/SoundBank.h"
#include "support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;
using Engine::Audio::SoundBank;

const fs::path kShipped = fs::path(PELLWICK_SOURCE_DIR) / "content/sounds/sounds.json";

// The stream is a temporary, so the text is flushed and the file closed before the function
// returns.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(SoundBank, ShippedListLoadsEveryEffectAndTheMusic) {
    auto bank = SoundBank::Load(kShipped);
    ASSERT_TRUE(bank) << bank.Error();
    for (const char* name : {"CollectableTaken", "HeadGrow", "HeadShrink", "DoorPassed", "DoorBlocked", "SawCut",
                             "RightAnswer", "WrongAnswer", "Jump", "Win", "Lose", "ButtonClick", "SkinGranted"}) {
        const auto* clip = bank.Value().Find(name);
        ASSERT_NE(clip, nullptr) << name;
        // Short effects: between 20 ms and 1.5 s at the mix rate, and not silent.
        EXPECT_GT(clip->samples.size(), Engine::Audio::kMixRate / 50) << name;
        // The multiplication comes first; 3 / 2 on its own would be integer 1 and cut the limit to
        // one second.
        EXPECT_LT(clip->samples.size(), Engine::Audio::kMixRate * 3 / 2) << name;
        float peak = 0;
        for (float s : clip->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.5f) << name;
        // Samples are floats with full scale at 1.0, so a higher peak would clip on output.
        EXPECT_LE(peak, 1.0f) << name;
    }
    ASSERT_NE(bank.Value().Music(), nullptr);
    EXPECT_GT(bank.Value().Music()->samples.size(), Engine::Audio::kMixRate * 4);
}

TEST(SoundBank, ResamplesToTheMixRate) {
    // The shipped files are 22050 Hz: one second of sound must come out as kMixRate samples.
    auto one = Engine::Audio::LoadWav(fs::path(PELLWICK_SOURCE_DIR) / "content/sounds/music_loop.wav");
    ASSERT_TRUE(one) << one.Error();
    // The loop is expected to last 8 seconds. Left at 22050 Hz it would give 176400 samples,
    // whatever the mix rate is; the 64 samples of slack allow for rounding at the ends of the
    // resampling.
    EXPECT_NEAR(static_cast<double>(one.Value().size()), 8.0 * Engine::Audio::kMixRate, 64.0);
}

struct BadList {
    // Serves both as the failure text and as the source of the generated test name, so it must
    // stay unique after its punctuation is replaced.
    const char* what;
    const char* list;
    const char* expected;  // a fragment of the message
};

class SoundBankErrors : public ::testing::TestWithParam<BadList> {};

TEST_P(SoundBankErrors, NameTheFileAndTheValue) {
    Engine::Testing::TempDirectory dir("sounds");
    // A readable sound, so that the cases about volume have no other fault that could be reported
    // first.
    fs::copy_file(fs::path(PELLWICK_SOURCE_DIR) / "content/sounds/jump.wav", dir.Path() / "jump.wav");
    // It begins with the RIFF marker but has no usable format or data, so the file opens and the
    // failure comes from decoding it.
    WriteText(dir.Path() / "broken.wav", "RIFF....WAVEfmt this is not a sound");
    WriteText(dir.Path() / "sounds.json", GetParam().list);
    auto bank = SoundBank::Load(dir.Path() / "sounds.json");
    ASSERT_FALSE(bank) << GetParam().what;
    // Only a fragment is compared because the full message may hold the temporary directory's
    // path, which differs between runs.
    EXPECT_NE(bank.Error().find(GetParam().expected), std::string::npos) << bank.Error();
}

// The fragments join a file name, the path of the value inside the JSON, and the reason. The music
// case has no effects at all, so its error can only come from the music entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundBankErrors,
    ::testing::Values(
        BadList{"missing file", R"({"effects": {"Jump": {"file": "nothere.wav"}}})", "nothere.wav: cannot read the sound"},
        BadList{"broken file", R"({"effects": {"Jump": {"file": "broken.wav"}}})", "broken.wav: cannot read the sound"},
        BadList{"volume out of range", R"({"effects": {"Jump": {"file": "jump.wav", "volume": 3}}})",
                "sounds.json: /effects/Jump/volume: expected a number in 0..1, got 3"},
        BadList{"no file", R"({"effects": {"Jump": {"volume": 1}}})", "sounds.json: /effects/Jump/file: expected a file name"},
        BadList{"broken music", R"({"music": {"file": "broken.wav"}})", "/music/file: "},
        BadList{"not JSON", R"({"effects": )", "sounds.json: not a JSON object"}),
    [](const auto& info) {
        std::string name = info.param.what;
        // gtest accepts only letters, digits and underscores in these names, so "not JSON" becomes
        // "not_JSON". The cast matters because isalnum is undefined for negative char values.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(SoundBank, MissingListIsAnError) {
    auto bank = SoundBank::Load("/nonexistent/sounds.json");
    ASSERT_FALSE(bank);
    // The message must carry the path that was asked for, so that a wrong content directory can be
    // recognized from the log.
    EXPECT_NE(bank.Error().find("/nonexistent/sounds.json"), std::string::npos);
}

}  // namespace
