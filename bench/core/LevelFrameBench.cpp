// One headless frame of a shipped level with the player running: the whole pipeline, physics,
// tweens, UI routing and cameras, as the game runs it without a window. The first level, and the
// largest (Level05: the most objects, two routes, gates, doors and saws). Left alone, the runner
// loses Level05 long before a run's 400 timed frames are up, so there the bot steers it and the
// timed frames are running frames; the unsteered form is what an older build without the bot runs.
#include <benchmark/benchmark.h>

#include <optional>

#include "ShippedHost.h"
#include "core/CharacterView.h"
#include "core/Helper.h"
#include "game/Game.h"
#include "platform/ecs/Ecs.h"
#include "platform/engine/Service.h"
#include "tools/autoplay/Autoplay.h"

namespace {

using namespace Pellwick;

/// The shipped game's host with a run in it.
struct Harness : LevelBench::ShippedHost {
    /// Steers the runner when set; a fresh one each run, as its plan is made per play.
    bool steered = false;
    std::optional<Autoplay> bot;

    ~Harness() { host.SetInputSource(nullptr); }

    /// The player is alive, moving and the state is Playing.
    bool StillRunning() const {
        const auto* runtimeData = Engine::Service<RuntimeData>::Get();
        Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
        if (!runtimeData || !world || runtimeData->State != State::Playing || !runtimeData->Player) return false;
        Engine::Ecs::Entity e;
        return runtimeData->Player->Entity.Unpack(e) && world->Has<Moving>(e) && !world->Has<Dead>(e);
    }

    /// Opens `scene`, waits a frame in the menu and starts the run.
    bool StartRun(const std::string& scene) {
        if (!error.empty()) return false;
        host.SetInputSource(nullptr);
        bot.reset();
        if (steered) host.SetInputSource(&bot.emplace());
        auto loaded = host.Open(scene);
        if (!loaded) {
            error = loaded.Error();
            return false;
        }
        host.Tick();
        Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
        if (!world) {
            error = "the level made no world";
            return false;
        }
        Helper::ChangeState(*world, State::Playing);
        host.Tick(30);
        return true;
    }
};

void RunLevelFrames(benchmark::State& state, const std::string& scene, bool steered) {
    Harness harness;
    harness.steered = steered;
    if (!harness.StartRun(scene)) {
        state.SkipWithError(harness.error.c_str());
        return;
    }
    int frames = 0;
    double runningAtReset = 0, resets = 0;
    for (auto _ : state) {
        harness.host.Tick();
        // A run lasts a few hundred frames; start a fresh one before it ends, outside the timing.
        if (++frames == 400) {
            state.PauseTiming();
            frames = 0;
            runningAtReset += harness.StillRunning() ? 1 : 0;
            resets += 1;
            if (!harness.StartRun(scene)) {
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
void BM_RunningLevelFrame(benchmark::State& state) { RunLevelFrames(state, "Level01", false); }
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LargestLevelFrame(benchmark::State& state) { RunLevelFrames(state, "Level05", true); }
BENCHMARK(BM_LargestLevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LargestLevelFrameUnsteered(benchmark::State& state) { RunLevelFrames(state, "Level05", false); }
BENCHMARK(BM_LargestLevelFrameUnsteered)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
