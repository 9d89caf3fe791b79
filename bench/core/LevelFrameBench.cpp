// One headless frame of a shipped level with the player running: the whole pipeline, physics,
// tweens, UI routing and cameras, as the game runs it without a window. The first level, and the
// largest (Level05: the most objects, two routes, gates, doors and saws). Left alone, the runner
// loses Level05 long before a run's 400 timed frames are up, so there the bot's pointer, recorded
// (Level05Steering.txt), steers it and the timed frames are running frames. A recording and not
// the bot itself: the bot's planning is not the game's frame (it adds about a sixth to it).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "ShippedHost.h"
#include "core/Helper.h"
#include "platform/ecs/Ecs.h"
#include "platform/engine/Service.h"
#include "platform/engine/Time.h"
#include "platform/input/ScriptedInput.h"

namespace {

using namespace Pellwick;

/// The shipped game's host with a run in it.
struct Harness : LevelBench::ShippedHost {
    /// The pointer of a recorded play, from the level's opening; none: the run is started by hand
    /// and the runner goes straight on.
    std::vector<Engine::ScriptedInputEvent> steering;
    std::optional<Engine::ScriptedInput> played;

    ~Harness() { host.SetInputSource(nullptr); }

    /// Opens `scene`, waits a frame in the menu and starts the run; steered, the recording's tap
    /// starts it.
    bool StartRun(const std::string& scene) {
        if (!error.empty()) return false;
        host.SetInputSource(nullptr);
        // The last run's finger is lifted between frames: no release reaches the new run.
        if (host.Input().PointerHeld()) host.Input().FeedPointerUp(host.Input().PointerPosition());
        auto loaded = host.Open(scene);
        if (!loaded) {
            error = loaded.Error();
            return false;
        }
        if (!steering.empty()) {
            // The recording's times count from the level's opening.
            std::vector<Engine::ScriptedInputEvent> events = steering;
            for (Engine::ScriptedInputEvent& e : events) e.seconds += Engine::Time::GameTime();
            host.SetInputSource(&played.emplace(std::move(events)));
            host.Tick(31);
            return true;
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

void RunLevelFrames(benchmark::State& state, const std::string& scene, const std::string& steeringFile = {}) {
    Harness harness;
    if (!steeringFile.empty()) {
        Engine::InputScript script = Engine::LoadInputScript(std::string(PELLWICK_SOURCE_DIR) + "/bench/core/" + steeringFile);
        if (!script.Ok()) {
            state.SkipWithError(script.error.c_str());
            return;
        }
        harness.steering = std::move(script.events);
    }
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
            runningAtReset += LevelBench::RunnerRuns() ? 1 : 0;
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
void BM_RunningLevelFrame(benchmark::State& state) { RunLevelFrames(state, "Level01"); }
BENCHMARK(BM_RunningLevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LargestLevelFrame(benchmark::State& state) { RunLevelFrames(state, "Level05", "Level05Steering.txt"); }
BENCHMARK(BM_LargestLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
