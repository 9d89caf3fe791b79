#pragma once
// A running game for scene tests: the game's host (every frame hook as the executable has them,
// input fed by the test, no rendering unless a test gives graphics), the shipped content copied to
// a temporary directory together with the fixture scenes beside this file, the game's services on
// a fresh data directory, fixed frame times (worker results at a frame independent of the
// machine), and helpers to tick frames and read the level back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/RuntimeData.h"
#include "core/SceneData.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "game/Game.h"
#include "game/GameServices.h"
#include "game/Host.h"
#include "menus/UI.h"
#include "obstacles/final/FinalStage.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/ecs/Ecs.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Service.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/spline/SplineComponents.h"
#include "platform/tween/TweenManager.h"
#include "support/GameProcessState.h"
#include "support/TempDirectory.h"
#include "support/WorkerDelay.h"

namespace CoreTest {

namespace fs = std::filesystem;

using Engine::Testing::TempDirectory;

inline fs::path SourceDir() { return fs::path(PELLWICK_SOURCE_DIR); }

/// The stand-in services and the slots start every test as in a fresh process.
using Pellwick::Testing::ResetProcessState;

class GameFixture : public ::testing::Test {
protected:
    /// Keys written to the preference store before the services open it (a returning player).
    virtual void SeedPreferences(Engine::Preferences&) {}
    /// When set before SetUp, the frames are drawn on it (a screenshot test).
    Engine::Graphics* graphics = nullptr;
    /// What the stand-in ad network answers; empty: services.json's.
    std::optional<Engine::Sdk::AdOutcome> adOutcome;

    void SetUp() override {
        ResetProcessState();
        fs::copy(SourceDir() / "content", _content.Path(), fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(SourceDir() / "tests/game/fixtures/scenes")) {
            fs::copy_file(entry.path(), _content.Path() / "scenes" / entry.path().filename());
        }
        {
            Engine::Preferences seed(_data.Path());
            SeedPreferences(seed);
        }
        StartGame();
    }

    void TearDown() override { StopGame(); }

    /// Quits the game and starts it again on the same data directory, as a player reopening it.
    void Restart() {
        StopGame();
        StartGame();
    }

private:
    void StartGame() {
        ResetProcessState();
        _host = std::make_unique<Pellwick::Host>();
        Pellwick::HostOptions options;
        options.content = _content.Path();
        options.data = _data.Path();
        options.graphics = graphics;
            options.audioDriver = "dummy";
        options.ads = adOutcome;
        auto started = _host->Start(options);
        ASSERT_TRUE(started.Ok()) << started.Error();
        Pellwick::Testing::ApplyWorkerDelay(Workers());
    }

    void StopGame() {
        _host.reset();
        ResetProcessState();
    }

protected:
    /// Opens `scene` now (as the app opens its first scene).
    void Open(const std::string& scene) {
        auto loaded = _host->Open(scene);
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    }
    void Tick(int frames = 1) { _host->Tick(frames); }

    Pellwick::Game* FindGame() const { return _host->FindGame(); }
    Pellwick::Game& GameOf() {
        Pellwick::Game* game = FindGame();
        EXPECT_NE(game, nullptr);
        return *game;
    }
    Engine::Ecs::World& World() { return *GameOf().World(); }
    Pellwick::RuntimeData& Runtime() { return *GameOf().RuntimeData; }
    Pellwick::UI& Ui() { return *Engine::Service<Pellwick::UI>::Get(); }
    Pellwick::CharacterView* Player() { return Runtime().Player.Get(); }
    Engine::Ecs::Entity PlayerEntity() {
        Engine::Ecs::Entity e;
        EXPECT_TRUE(Player() && Player()->Entity.Unpack(e));
        return e;
    }
    /// The lines the stand-in services wrote to the event log so far.
    std::vector<std::string> EventLines() const {
        std::vector<std::string> lines;
        std::ifstream in(_data.Path() / "events.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    Engine::Preferences& Prefs() { return *_host->Services().Preferences(); }
    /// The services' worker pool (remote settings are fetched there).
    Engine::WorkerPool& Workers() { return *_host->Services().Workers(); }
    /// The sound player (on SDL's dummy driver) with its record of what played.
    Engine::Audio::AudioPlayer& Sound() { return *_host->Services().Audio(); }
    Engine::Runtime& Engine() { return _host->Runtime(); }
    Engine::Input& InputOf() { return _host->Input(); }
    Pellwick::Host& HostOf() { return *_host; }

private:
    TempDirectory _content{"content"};
    TempDirectory _data{"data"};
    std::unique_ptr<Pellwick::Host> _host;
};

}  // namespace CoreTest
