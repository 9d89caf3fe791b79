// Every shipped level drawn offscreen with the GL renderer, from the press until its end (win,
// loss or 20 s of play) with the finger held on the middle of the play area: the draw calls of a
// frame after the level's first second (median and maximum) and the main thread's cost per frame
// (median, p99): its processor time, which the rasteriser's own threads do not add to, and the wall
// time of the frame's calls and of the frame waited for until the GPU is done.
//
//   bench_level_draw [--call-by-call] [Level01 ...]      default: every level of the tuning record
//
// --call-by-call draws each mesh part and object with a call of its own (GlRenderer::SetBatching),
// to weigh the batching against the same shaders without it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "ShippedHost.h"
#include "core/RuntimeData.h"
#include "platform/engine/Service.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Graphics.h"

namespace {

using namespace Pellwick;
using Clock = std::chrono::steady_clock;
using LevelBench::ThreadCpuUs;

constexpr int kFramesPerSecond = 60;
constexpr int kMaxFrames = 20 * kFramesPerSecond;

struct Spread {
    double median = 0, p99 = 0, max = 0;
};

Spread SpreadOf(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.median = values[values.size() / 2];
    s.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    s.max = values.back();
    return s;
}

struct Run {
    Spread drawCalls, cpuUs, callsUs, waitedUs;
    std::string end;
};

// Plays the level once; the frames after its first second count. Every frame is timed by the
// main thread's processor time and by the clock twice: the frame's own calls, then until the GPU
// has drawn it.
Run Play(Host& host, Engine::GlRenderer& renderer, const std::string& level) {
    Run run;
    Engine::InputScript script = Engine::ParseInputScript("0.50 down 0.500 0.45\n", "hold");
    Engine::ScriptedInput finger(std::move(script.events));
    host.SetInputSource(&finger);
    if (auto opened = host.Open(level); !opened) {
        run.end = opened.Error();
        return run;
    }
    std::vector<double> calls, cpuUs, callsUs, waitedUs;
    int last = kMaxFrames;
    for (int frame = 0; frame < last; ++frame) {
        const double cpu0 = ThreadCpuUs();
        const auto t0 = Clock::now();
        host.Tick();
        const auto t1 = Clock::now();
        const double cpu1 = ThreadCpuUs();
        renderer.WaitForGpu();
        const auto t2 = Clock::now();
        if (frame >= kFramesPerSecond) {
            calls.push_back(renderer.Stats().drawCalls);
            cpuUs.push_back(cpu1 - cpu0);
            callsUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            waitedUs.push_back(std::chrono::duration<double, std::micro>(t2 - t0).count());
        }
        const auto* data = Engine::Service<RuntimeData>::Get();
        if (run.end.empty() && data && (data->State == State::Win || data->State == State::Lose)) {
            run.end = data->State == State::Win ? "won" : "lost";
            last = frame + 30;  // a few frames of the end screen
        }
    }
    if (run.end.empty()) run.end = "still running";
    run.drawCalls = SpreadOf(calls);
    run.cpuUs = SpreadOf(cpuUs);
    run.callsUs = SpreadOf(callsUs);
    run.waitedUs = SpreadOf(waitedUs);
    host.SetInputSource(nullptr);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> levels(argv + 1, argv + argc);
    const bool callByCall = !levels.empty() && levels.front() == "--call-by-call";
    if (callByCall) levels.erase(levels.begin());
    Engine::WindowOptions window;
    window.offscreen = true;
    window.vsync = false;
    auto graphics = Engine::Graphics::Open(false, window);
    if (!graphics) {
        std::fprintf(stderr, "%s\n", graphics.Error().c_str());
        return 1;
    }
    auto* renderer = dynamic_cast<Engine::GlRenderer*>(&graphics.Value()->GetRenderer());
    if (!renderer) {
        std::fprintf(stderr, "not drawing with the GL renderer\n");
        return 1;
    }
    LevelBench::ShippedHost harness(graphics.Value().get());
    if (!harness.error.empty()) {
        std::fprintf(stderr, "%s\n", harness.error.c_str());
        return 1;
    }
    if (levels.size() != 1) {
        const std::string self = std::string(argv[0]) + (callByCall ? " --call-by-call" : "");
        return LevelBench::RunEachLevelInItsOwnProcess(self.c_str(), levels) ? 0 : 1;
    }
    renderer->SetBatching(!callByCall);
    const Run r = Play(harness.host, *renderer, levels[0]);
    std::printf("%-8s (%s)  draw calls median %3.0f max %3.0f  main thread cpu median %7.1f us p99 %7.1f us  wall: calls median %7.1f us "
                "p99 %7.1f us, waited for the GPU median %7.1f us p99 %7.1f us\n",
                levels[0].c_str(), r.end.c_str(), r.drawCalls.median, r.drawCalls.max, r.cpuUs.median, r.cpuUs.p99, r.callsUs.median,
                r.callsUs.p99, r.waitedUs.median, r.waitedUs.p99);
    std::fflush(stdout);
    return 0;
}
