#pragma once
// A running game for scene tests: the engine with every frame hook a level needs (input fed by the
// test, UI routing, physics, tweens, cameras; no rendering), the shipped content copied to a
// temporary directory together with the fixture scenes beside this file, the game's services on
// a fresh data directory, and helpers to tick frames and read the level back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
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
#include "menus/UI.h"
#include "obstacles/final/FinalStage.h"
#include "platform/camera/CameraBrain.h"
#include "platform/ecs/Ecs.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Service.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/prefs/Preferences.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/spline/SplineComponents.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"
#include "support/GameProcessState.h"
#include "support/TempDirectory.h"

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
    /// False: the runtime calls its render hook (a test that draws sets one).
    bool headless = true;

    void SetUp() override {
        ResetProcessState();
        Pellwick::RegisterAllComponents(Engine::ComponentRegistry::Default());
        fs::copy(SourceDir() / "content", content_.Path(), fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(SourceDir() / "tests/game/fixtures/scenes")) {
            fs::copy_file(entry.path(), content_.Path() / "scenes" / entry.path().filename());
        }
        {
            Engine::Preferences seed(data_.Path());
            SeedPreferences(seed);
        }

        Engine::RuntimeSettings settings;
        settings.headless = headless;
        settings.time.useFixedFrameTime = true;
        settings.time.fixedFrameTime = 1.0 / 60.0;
        runtime_ = std::make_unique<Engine::Runtime>(settings);
        runtime_->SetInputHook(&input_);
        ui_.Install(*runtime_, nullptr);
        runtime_->SetPhysicsHook(&physics_);
        runtime_->SetTweenHook(&Engine::TweenManager::Instance());
        runtime_->SetCameraHook(&Engine::CameraBrain::FrameHook());

        auto opened = Engine::ContentDatabase::Open(content_.Path());
        ASSERT_TRUE(opened.Ok()) << opened.Error();
        content = std::move(opened.Value());
        runtime_->SetSceneLoader(Engine::SceneLoadFunction(*content));
        services_ = std::make_unique<Pellwick::GameServices>();
        auto started = services_->Start(*content, data_.Path());
        ASSERT_TRUE(started.Ok()) << started.Error();
    }

    void TearDown() override {
        ui_.Uninstall();
        content.reset();  // before the scene manager that holds its templates
        runtime_.reset();
        services_.reset();
        ResetProcessState();
    }

    /// Opens `scene` now (as the app opens its first scene).
    void Open(const std::string& scene) {
        auto loaded = Engine::LoadScene(*content, scene);
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime_->Tick();
    }

    Pellwick::Game* FindGame() const {
        for (const auto& scene : Engine::SceneManager::Instance().Scenes()) {
            if (auto* game = scene->FindComponent<Pellwick::Game>()) return game;
        }
        return nullptr;
    }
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
        std::ifstream in(data_.Path() / "events.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    Engine::Preferences& Prefs() { return *services_->Preferences(); }
    /// The services' worker pool (remote settings are fetched there).
    Engine::WorkerPool& Workers() { return *services_->Workers(); }
    Engine::Runtime& Engine() { return *runtime_; }
    Engine::Input& InputOf() { return input_; }

    std::unique_ptr<Engine::ContentDatabase> content;

private:
    TempDirectory content_{"content"};
    TempDirectory data_{"data"};
    Engine::Input input_;
    Engine::Ui::UiSystem ui_;
    Engine::PhysicsFrameHook physics_;
    std::unique_ptr<Engine::Runtime> runtime_;
    std::unique_ptr<Pellwick::GameServices> services_;
};

}  // namespace CoreTest
