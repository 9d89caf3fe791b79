// One headless frame of the first shipped level with the player running: the whole pipeline,
// physics, tweens, UI routing and cameras, as the game runs it without a window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/CharacterView.h"
#include "core/Helper.h"
#include "core/StaticData.h"
#include "game/Game.h"
#include "game/GameServices.h"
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
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"

namespace {

namespace fs = std::filesystem;
using namespace Pellwick;

/// The engine with the game's frame hooks, the shipped content and a scratch data directory.
struct Harness {
    fs::path data = fs::temp_directory_path() / "pellwick-bench-core";
    Engine::Input input;
    Engine::Ui::UiSystem ui;
    Engine::PhysicsFrameHook physics;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::ContentDatabase> content;
    std::unique_ptr<GameServices> services;
    std::string error;

    Harness() {
        Engine::Log::SetMinimumLevel(Engine::LogLevel::Warning);
        fs::remove_all(data);
        RegisterAllComponents(Engine::ComponentRegistry::Default());
        Engine::RuntimeSettings settings;
        settings.headless = true;
        runtime = std::make_unique<Engine::Runtime>(settings);
        runtime->SetInputHook(&input);
        ui.Install(*runtime, nullptr);
        runtime->SetPhysicsHook(&physics);
        runtime->SetTweenHook(&Engine::TweenManager::Instance());
        runtime->SetCameraHook(&Engine::CameraBrain::FrameHook());
        auto opened = Engine::ContentDatabase::Open(fs::path(PELLWICK_SOURCE_DIR) / "content");
        if (!opened) {
            error = opened.Error();
            return;
        }
        content = std::move(opened.Value());
        runtime->SetSceneLoader(Engine::SceneLoadFunction(*content));
        services = std::make_unique<GameServices>();
        if (auto started = services->Start(*content, data); !started) error = started.Error();
    }
    ~Harness() {
        ui.Uninstall();
        content.reset();
        runtime.reset();
        services.reset();
        fs::remove_all(data);
    }

    /// The player is alive, moving and the state is Playing.
    bool StillRunning() const {
        const auto* runtimeData = Engine::Service<RuntimeData>::Get();
        Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
        if (!runtimeData || !world || runtimeData->State != State::Playing || !runtimeData->Player) return false;
        Engine::Ecs::Entity e;
        return runtimeData->Player->Entity.Unpack(e) && world->Has<Moving>(e) && !world->Has<Dead>(e);
    }

    /// Opens the first level, waits a frame in the menu and starts the run.
    bool StartRun() {
        if (!error.empty()) return false;
        auto loaded = Engine::LoadScene(*content, StaticData::Asset()->Scenes.front());
        if (!loaded) {
            error = loaded.Error();
            return false;
        }
        runtime->Tick();
        Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
        if (!world) {
            error = "the level made no world";
            return false;
        }
        Helper::ChangeState(*world, State::Playing);
        for (int i = 0; i < 30; ++i) runtime->Tick();
        return true;
    }
};

void BM_RunningLevelFrame(benchmark::State& state) {
    Harness harness;
    if (!harness.StartRun()) {
        state.SkipWithError(harness.error.c_str());
        return;
    }
    int frames = 0;
    double runningAtReset = 0, resets = 0;
    for (auto _ : state) {
        harness.runtime->Tick();
        // A run lasts a few hundred frames; start a fresh one before it ends, outside the timing.
        if (++frames == 400) {
            state.PauseTiming();
            frames = 0;
            runningAtReset += harness.StillRunning() ? 1 : 0;
            resets += 1;
            if (!harness.StartRun()) {
                state.SkipWithError(harness.error.c_str());
                return;
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    // 1 when every timed stretch ended with the player still running (no death, no finish).
    if (resets > 0) state.counters["running_share"] = runningAtReset / resets;
}
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
