#pragma once
// A shipped level running in-process as the executable runs it: every frame hook a level needs
// (input, UI routing, physics, tweens, cameras; no rendering), the game's components and
// services on a fresh data directory, the real content, and the pointer fed by the test or by a
// script file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/CharacterView.h"
#include "support/GameProcessState.h"
#include "support/TempDirectory.h"
#include "core/Components.h"
#include "game/Game.h"
#include "game/GameServices.h"
#include "core/Helper.h"
#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "platform/camera/CameraBrain.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Service.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsFrameHook.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/Haptics.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"
#include "RunningFixture.h"

namespace RunningTests {

namespace fs = std::filesystem;

inline fs::path SourceDir() { return fs::path(PELLWICK_SOURCE_DIR); }

/// The stand-in services and the slots start every test as in a fresh process.
using Pellwick::Testing::ResetProcessState;

class LevelRun : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcessState();
        Pellwick::RegisterAllComponents(Engine::ComponentRegistry::Default());

        runtime_ = std::make_unique<Engine::Runtime>(FixedFrames(1.0 / 60.0));
        input_.SetSource(&pointer);
        runtime_->SetInputHook(&input_);
        ui_.Install(*runtime_, nullptr);
        runtime_->SetPhysicsHook(&physics_);
        runtime_->SetTweenHook(&Engine::TweenManager::Instance());
        runtime_->SetCameraHook(&Engine::CameraBrain::FrameHook());

        auto opened = Engine::ContentDatabase::Open(SourceDir() / "content");
        ASSERT_TRUE(opened.Ok()) << opened.Error();
        content_ = std::move(opened.Value());
        runtime_->SetSceneLoader(Engine::SceneLoadFunction(*content_));
        services_ = std::make_unique<Pellwick::GameServices>();
        auto started = services_->Start(*content_, data_.Path());
        ASSERT_TRUE(started.Ok()) << started.Error();
    }

    void TearDown() override {
        ui_.Uninstall();
        content_.reset();
        runtime_.reset();
        services_.reset();
        ResetProcessState();
    }

    /// Opens `scene` now, as the app opens its first scene, and runs its first frame.
    void Open(const std::string& scene) {
        auto loaded = Engine::LoadScene(*content_, scene);
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    }
    /// Plays the pointer script `file` instead of the test's own pointer.
    void PlayScript(const fs::path& file) {
        Engine::InputScript script = Engine::LoadInputScript(file);
        ASSERT_TRUE(script.Ok()) << script.error;
        scripted_ = std::make_unique<Engine::ScriptedInput>(std::move(script.events));
        input_.SetSource(scripted_.get());
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime_->Tick();
    }

    Pellwick::Game& GameOf() {
        Pellwick::Game* game = nullptr;
        for (const auto& scene : Engine::SceneManager::Instance().Scenes()) {
            if (!game) game = scene->FindComponent<Pellwick::Game>();
        }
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

    FramePointer pointer;

private:
    Engine::Testing::TempDirectory data_{"running"};
    Engine::Input input_;
    Engine::Ui::UiSystem ui_;
    Engine::PhysicsFrameHook physics_;
    std::unique_ptr<Engine::ScriptedInput> scripted_;
    std::unique_ptr<Engine::Runtime> runtime_;
    std::unique_ptr<Engine::ContentDatabase> content_;
    std::unique_ptr<Pellwick::GameServices> services_;
};

}  // namespace RunningTests
