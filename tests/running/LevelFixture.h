#pragma once
// A shipped level running in-process as the executable runs it: the game's host (every frame hook
// as the executable has them; no rendering), the game's services on a fresh data directory, the
// real content (with the hand-made levels Classic01 to Classic05 of tests/running/fixtures/scenes
// beside the shipped ones), the pointer fed by the test or by a script file, and fixed frame
// times, with which a cut completes at the same frame on any machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/CharacterView.h"
#include "support/GameProcessState.h"
#include "support/TempDirectory.h"
#include "support/WorkerDelay.h"
#include "core/Components.h"
#include "game/Game.h"
#include "game/GameServices.h"
#include "game/Host.h"
#include "core/Helper.h"
#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/prefs/Preferences.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Service.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/tween/TweenManager.h"
#include "RunningFixture.h"

namespace RunningTests {

namespace fs = std::filesystem;

inline fs::path SourceDir() { return fs::path(PELLWICK_SOURCE_DIR); }

/// The stand-in services and the slots start every test as in a fresh process.
using Pellwick::Testing::ResetProcessState;

/// How the level fixtures start the host: the project's content, the data directory `data`,
/// fixed frame times (the default).
inline Pellwick::HostOptions LevelHostOptions(const fs::path& data) {
    Pellwick::HostOptions options;
    options.content = SourceDir() / "content";
    options.data = data;
    options.audioDriver = "dummy";
    return options;
}

class LevelRun : public ::testing::Test {
protected:
    /// Keys written to the preference store before the services open it (a returning player).
    virtual void SeedPreferences(Engine::Preferences&) {}

    void SetUp() override {
        ResetProcessState();
        {
            Engine::Preferences seed(_data.Path());
            SeedPreferences(seed);
        }
        // The shipped content, plus the hand-made levels that the obstacle tests play.
        fs::copy(SourceDir() / "content", _contentCopy.Path(), fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(SourceDir() / "tests/running/fixtures/scenes")) {
            fs::copy_file(entry.path(), _contentCopy.Path() / "scenes" / entry.path().filename());
        }
        Pellwick::HostOptions options = LevelHostOptions(_data.Path());
        options.content = _contentCopy.Path();
        _host = std::make_unique<Pellwick::Host>();
        auto started = _host->Start(options);
        ASSERT_TRUE(started.Ok()) << started.Error();
        Pellwick::Testing::ApplyWorkerDelay(*_host->Services().Workers());
        _host->SetInputSource(&pointer);
    }

    void TearDown() override {
        _host.reset();
        ResetProcessState();
    }

    /// Opens `scene` now, as the app opens its first scene.
    void Open(const std::string& scene) {
        auto loaded = _host->Open(scene);
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    }
    /// Plays the pointer script `file` instead of the test's own pointer.
    void PlayScript(const fs::path& file) {
        Engine::InputScript script = Engine::LoadInputScript(file);
        ASSERT_TRUE(script.Ok()) << script.error;
        _scripted = std::make_unique<Engine::ScriptedInput>(std::move(script.events));
        _host->SetInputSource(_scripted.get());
    }
    /// Feeds the pointer from `source` (a bot) instead of the test's own pointer.
    void UseInput(Engine::InputSource* source) { _host->SetInputSource(source); }
    void Tick(int frames = 1) { _host->Tick(frames); }

    Pellwick::Game& GameOf() {
        Pellwick::Game* game = _host->FindGame();
        EXPECT_NE(game, nullptr);
        return *game;
    }
    Engine::Ecs::World& World() { return *GameOf().World(); }
    Pellwick::RuntimeData& RunData() { return *GameOf().RuntimeData; }
    Pellwick::CharacterView* Player() { return RunData().Player.Get(); }
    Engine::Ecs::Entity PlayerEntity() {
        Engine::Ecs::Entity e;
        EXPECT_TRUE(Player() != nullptr && Player()->Entity.Unpack(e));
        return e;
    }
    Engine::Scene& LevelScene() { return *Engine::SceneManager::Instance().Scenes().front(); }
    Pellwick::Host& HostOf() { return *_host; }
    /// The sound player (SDL's dummy driver) and its record.
    Engine::Audio::AudioPlayer& Sound() { return *_host->Services().Audio(); }
    Engine::Preferences& Prefs() { return *_host->Services().Preferences(); }

    FramePointer pointer;

private:
    Engine::Testing::TempDirectory _data{"running"};
    Engine::Testing::TempDirectory _contentCopy{"running-content"};
    // Declared before the host, so they outlive the host that reads them.
    std::unique_ptr<Engine::ScriptedInput> _scripted;
    std::unique_ptr<Pellwick::Host> _host;
};

}  // namespace RunningTests
