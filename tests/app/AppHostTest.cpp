// The first level played the same way twice, once in the level fixture's host and once as the
// executable starts it (its command line, its graphics, its host), with the preview camera
// switched on and off again mid-run so the camera brain blends its 50 degrees with the run
// camera's: both must end every stretch of frames in the same state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../running/LevelFixture.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "core/SceneData.h"
#include "game/Host.h"
#include "platform/engine/Random.h"
#include "platform/render/Graphics.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScript = RunningTests::SourceDir() / "tests/running/fixtures/level01_drag.txt";
constexpr int kFrames = 600;
constexpr int kSampleEvery = 50;
constexpr int kPreviewOn = 120;
constexpr int kPreviewOff = 200;

/// What a stretch of frames leaves behind.
struct Sample {
    Engine::Vector3 player{0, 0, 0};
    float iq = -1;
    Pellwick::State state = Pellwick::State::None;
    Engine::Vector3 camera{0, 0, 0};
    float fieldOfView = 0;

    bool operator==(const Sample&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sample& s) {
    return out << "player (" << s.player.x << ", " << s.player.y << ", " << s.player.z << ") iq " << s.iq << " state "
               << Pellwick::ToString(s.state) << " camera (" << s.camera.x << ", " << s.camera.y << ", " << s.camera.z
               << ") fov " << s.fieldOfView;
}

Sample Take(Pellwick::Host& host) {
    Sample sample;
    Pellwick::Game* game = host.FindGame();
    if (!game || !game->RuntimeData || !game->World()) return sample;
    sample.state = game->RuntimeData->State;
    if (Pellwick::CharacterView* player = game->RuntimeData->Player.Get()) {
        sample.player = player->GetTransform().Position();
        Engine::Ecs::Entity e;
        if (player->Entity.Unpack(e) && game->World()->Has<Pellwick::Taken>(e)) {
            sample.iq = game->World()->Get<Pellwick::Taken>(e).value;
        }
    }
    if (Engine::Camera* camera = game->SceneData ? game->SceneData->Camera.Get() : nullptr) {
        sample.camera = camera->GetTransform().Position();
        sample.fieldOfView = camera->fieldOfView;
    }
    return sample;
}

/// Runs the level in `host` (already started, the level open, the script feeding the pointer),
/// showing the preview camera between two frames as the skin screen shows it.
std::vector<Sample> Play(Pellwick::Host& host) {
    std::vector<Sample> samples;
    for (int frame = 1; frame <= kFrames; ++frame) {
        host.Tick();
        Pellwick::Game* game = host.FindGame();
        Engine::GameObject* preview = game && game->RuntimeData ? game->RuntimeData->Preview.Get() : nullptr;
        if (preview && (frame == kPreviewOn || frame == kPreviewOff)) preview->SetActive(frame == kPreviewOn);
        if (frame % kSampleEvery == 0) samples.push_back(Take(host));
    }
    return samples;
}

class FixtureAndApp : public ::testing::Test {
protected:
    void SetUp() override { Pellwick::Testing::ResetProcessState(); }
    void TearDown() override { Pellwick::Testing::ResetProcessState(); }
    Engine::Testing::TempDirectory fixtureData{"host-fixture"};
    Engine::Testing::TempDirectory appData{"host-app"};
};

TEST_F(FixtureAndApp, ALevelPlayedTheSameWayEndsEveryStretchInTheSameState) {
    std::vector<Sample> fixture;
    {
        Engine::Random::Seed(7);
        Engine::InputScript parsed = Engine::LoadInputScript(kScript);
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        Engine::ScriptedInput script(std::move(parsed.events));
        Pellwick::Host host;
        auto started = host.Start(RunningTests::LevelHostOptions(fixtureData.Path()));
        ASSERT_TRUE(started.Ok()) << started.Error();
        host.SetInputSource(&script);
        auto opened = host.Open("Level01");
        ASSERT_TRUE(opened.Ok()) << opened.Error();
        fixture = Play(host);
    }
    Pellwick::Testing::ResetProcessState();

    std::vector<Sample> app;
    {
        const std::string scriptFile = kScript.string(), data = appData.Path().string();
        const Pellwick::CommandLineResult parsed =
            Pellwick::ParseCommandLine({"--headless", "--scene", "Level01", "--input", scriptFile, "--data-dir", data});
        ASSERT_EQ(parsed.status, Pellwick::CommandLineResult::Status::Run) << parsed.error;
        auto graphics = Engine::Graphics::Open(parsed.options.headless);
        ASSERT_TRUE(graphics.Ok()) << graphics.Error();
        Engine::Random::Seed(7);
        std::unique_ptr<Engine::ScriptedInput> script;
        Pellwick::Host host;
        const std::string error = Pellwick::StartApp(host, parsed.options, *graphics.Value(), appData.Path(), script);
        ASSERT_EQ(error, "");
        app = Play(host);
    }

    ASSERT_EQ(fixture.size(), app.size());
    for (std::size_t i = 0; i < fixture.size(); ++i) {
        EXPECT_EQ(fixture[i], app[i]) << "after frame " << (i + 1) * kSampleEvery;
    }
    // The run really ran, and the preview camera's lens reached the screen while it was on.
    EXPECT_EQ(fixture.back().state, Pellwick::State::Playing);
    EXPECT_GT(fixture.back().player.z, fixture.front().player.z + 20.0f);
    const Sample& duringPreview = fixture[kPreviewOff / kSampleEvery - 1];
    EXPECT_LT(duringPreview.fieldOfView, fixture.back().fieldOfView - 1.0f) << duringPreview;
}

}  // namespace
