// One frame of the showcase scene drawn offscreen, as the app runs it: update, physics, UI and
// the GL frame, waited for until the GPU is done. Measured after two seconds of warm-up, once the
// crate has come to rest and every mesh, texture and glyph is uploaded.
#include <benchmark/benchmark.h>

#include "ShowcaseRun.h"
#include "platform/render/GlRenderer.h"

namespace {

void ShowcaseFrame(benchmark::State& state) {
    Showcase::ShowcaseRun run;
    const std::string error = run.Open(Showcase::ShowcaseRun::ProjectContent(), false, 540, 960);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* gl = dynamic_cast<Engine::GlRenderer*>(&run.GetRenderer());
    if (!gl) {
        state.SkipWithError("not drawing with the GL renderer");
        return;
    }
    run.Tick(120);
    gl->WaitForGpu();
    for (auto _ : state) {
        run.Tick(1);
        // Drawing runs behind the calls: wait for the frame so the time is the frame's.
        gl->WaitForGpu();
    }
    state.counters["drawCalls"] = gl->Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(gl->Stats().triangles);
}
BENCHMARK(ShowcaseFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
