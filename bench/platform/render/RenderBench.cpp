// Frame cost of the renderer on a level-like scene, offscreen, and the processor-side pieces it
// is built from. Set PELLWICK_RENDER_SHOWCASE_PNG to a path to also write the last frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ShowcaseScene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/MeshUpload.h"
#include "platform/render/Window.h"

using namespace Engine;

namespace {

void RenderShowcase(benchmark::State& state) {
    WindowOptions o;
    o.offscreen = true;
    o.msaaSamples = static_cast<int>(state.range(0));
    auto window = Window::Open(o);
    if (!window) {
        // Without a window there is nothing to measure, so the benchmark reports the error and
        // returns before its timed loop.
        state.SkipWithError(window.Error().c_str());
        return;
    }
    // The renderer is built on the window and declared after it, so it is destroyed first, while
    // the window still exists.
    GlRenderer renderer(*window.Value());
    SceneManager manager;
    Scene& scene = manager.CreateScene("showcase");
    Showcase::Handles h = Showcase::Build(scene);
    renderer.AddOverlayPainter(Showcase::PaintOverlay);
    renderer.RenderFrame();  // uploads meshes, textures and the font atlas
    float angle = 0;
    for (auto _ : state) {
        angle += 3.0f;
        // The arm swings between -45 and 45 degrees, 3 degrees of phase a frame, so its pose
        // repeats after 120 frames. Moving it gives the skinned mesh a new pose to draw in the
        // timed frames.
        h.armUpper->SetLocalRotation(AngleAxis(45.0f * std::sin(angle * Deg2Rad), Vectors::Forward));
        renderer.RenderFrame();
        // Drawing runs behind the calls: wait for the frame so the time is the frame's.
        renderer.WaitForGpu();
    }
    // Read before the optional screenshot frame below, so the counters describe the last timed
    // frame.
    state.counters["drawCalls"] = renderer.Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.Stats().triangles);
    state.SetLabel(window.Value()->Describe());
    if (const char* png = std::getenv("PELLWICK_RENDER_SHOWCASE_PNG")) {
        // A fixed angle makes the picture independent of how many iterations ran. This is after
        // the loop, so neither the extra frame nor the file writing is timed.
        h.armUpper->SetLocalRotation(AngleAxis(-50.0f, Vectors::Forward));
        renderer.RenderFrame();
        const auto written = renderer.WriteScreenshot(png);
        if (!written) state.SkipWithError(written.Error().c_str());
    }
}
BENCHMARK(RenderShowcase)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

void PackSphere(benchmark::State& state) {
    MeshPtr sphere = CreateSphereMesh(1.0f, 128, 96);  // about 12 500 vertices
    // Kept outside the loop so that the same output object is filled again in each iteration.
    PackedMesh packed;
    for (auto _ : state) {
        PackMesh(*sphere, packed);
        benchmark::DoNotOptimize(packed.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sphere->vertices.size()));
}
BENCHMARK(PackSphere);

void SkinCharacter(benchmark::State& state) {
    // 5 000 vertices spread over 24 bones, each vertex on two of them.
    MeshPtr body = CreateCapsuleMesh(0.5f, 2.0f, 64, 38);
    std::vector<Matrix4x4> bones(24);
    // The bones form a bent chain: each is 0.1 higher and 3 degrees further round than the one
    // before, so bone 23 sits at 2.3, turned by 69 degrees.
    for (std::size_t i = 0; i < bones.size(); ++i) bones[i] = TRS({0, 0.1f * i, 0}, AngleAxis(3.0f * i, Vectors::Forward), Vector3(1));
    body->boneWeights.resize(body->vertices.size());
    for (std::size_t i = 0; i < body->vertices.size(); ++i) {
        // The modulus is 23, one less than the bone count, because the next bone is used too: b is
        // at most 22 and b + 1 at most 23, the last valid index.
        const int b = static_cast<int>(i % 23);
        // Four weights come first, then four bone indices. The weights add up to 1, and the two
        // unused slots have weight 0, so their index 0 adds nothing.
        body->boneWeights[i] = {0.7f, 0.3f, 0, 0, b, b + 1, 0, 0};
    }
    std::vector<Vector3> positions, normals;
    for (auto _ : state) {
        SkinVertices(*body, bones, Matrix4x4(1.0f), positions, normals);
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(body->vertices.size()));
}
BENCHMARK(SkinCharacter);

void BakeFont(benchmark::State& state) {
    for (auto _ : state) {
        FontPtr f = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 64.0f);
        // A missing font ends the benchmark with an error; the return is needed because the timed
        // loop must be left after SkipWithError.
        if (!f) {
            state.SkipWithError("DejaVu Sans is not installed");
            return;
        }
        benchmark::DoNotOptimize(f.get());
    }
}
BENCHMARK(BakeFont)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
