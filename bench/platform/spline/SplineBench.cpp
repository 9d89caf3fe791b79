// Spline queries on a route the size of a level: 20 control points, about 500 units.
#include "platform/spline/SplineCurve.h"
#include "platform/spline/SplineFollowerState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using Engine::SplineCurve;
using Engine::SplineSample;
using Engine::Vector3;

std::vector<Vector3> LevelRoute() {
    std::vector<Vector3> points;
    for (int i = 0; i < 20; ++i) {
        const float f = static_cast<float>(i);
        // Control points are 25 apart in Z, from 0 to 475. The two sines, with different periods,
        // bend the route sideways and up and down, which makes it longer than its Z extent.
        points.push_back({15.0f * std::sin(f * 0.9f), 2.0f * std::sin(f * 0.4f), 25.0f * f});
    }
    return points;
}

const SplineCurve& Route() {
    // Built on the first call and then shared. Benchmarks fetch it before their timed loop, so
    // building it is not measured, and it is const, so none of them can change it for the next.
    static const SplineCurve route(LevelRoute());
    return route;
}

// Percents visited in a scattered order so the table search is not always warm on one spot;
// precomputed so the benchmarks time the spline, not the scattering.
double ScatteredPercent(int i) {
    static const std::vector<double> percents = [] {
        std::vector<double> p(256);
        // Fractional parts of multiples of this constant spread evenly over 0 to 1 while
        // neighbours stay far apart: the first are 0, 0.618, 0.236 and 0.854.
        for (int k = 0; k < 256; ++k) p[k] = std::fmod(k * 0.618033988749895, 1.0);
        return p;
    }();
    // The mask wraps the index to the table's 256 entries, so callers can keep counting up: 256
    // reads entry 0 again.
    return percents[static_cast<std::size_t>(i) & 255];
}

void BM_Evaluate(benchmark::State& state) {
    const SplineCurve& route = Route();
    SplineSample sample;
    int i = 0;
    for (auto _ : state) {
        route.Evaluate(ScatteredPercent(i++), sample);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_Evaluate);

void BM_EvaluatePosition(benchmark::State& state) {
    const SplineCurve& route = Route();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(route.EvaluatePosition(ScatteredPercent(i++)));
}
BENCHMARK(BM_EvaluatePosition);

// One frame of route movement: evaluate, travel 0.2 units, evaluate again.
void BM_RouteMovementFrame(benchmark::State& state) {
    const SplineCurve& route = Route();
    SplineSample sample;
    double percent = 0.0;
    for (auto _ : state) {
        route.Evaluate(percent, sample);
        percent = route.Travel(percent, 0.2f);
        route.Evaluate(percent, sample);
        // Starts over at the end of the route, so the loop keeps measuring movement however many
        // iterations run. At 0.2 units a frame one pass over about 500 units takes some 2500
        // iterations.
        if (percent >= 1.0) percent = 0.0;
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_RouteMovementFrame);

void BM_Travel(benchmark::State& state) {
    const SplineCurve& route = Route();
    int i = 0;
    // Each start comes from the table, not from the previous result, so the calls do not build on
    // each other.
    for (auto _ : state) benchmark::DoNotOptimize(route.Travel(ScatteredPercent(i++), 3.5f));
}
BENCHMARK(BM_Travel);

// Points a little off the route, as a landing character or a door goal would be.
void BM_ProjectWhole(benchmark::State& state) {
    const SplineCurve& route = Route();
    std::vector<Vector3> points;
    for (int i = 0; i < 64; ++i) {
        const SplineSample s = route.Evaluate(ScatteredPercent(i));
        // The offset follows the sample's own right and up directions, so it leads away from the
        // route wherever the route turns. The 64 points are made before timing and picked with &
        // 63.
        points.push_back(s.position + s.right * 1.5f + s.up * 0.4f);
    }
    SplineSample sample;
    std::size_t i = 0;
    for (auto _ : state) {
        route.Project(points[i++ & 63], sample);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_ProjectWhole);

void BM_ProjectSubRange(benchmark::State& state) {
    const SplineCurve& route = Route();
    // The point is taken beside 0.55, the middle of the range searched below, so the search has a
    // close part of the route within its limits.
    const Vector3 point = route.EvaluatePosition(0.55) + Vector3(1, 0, 0);
    SplineSample sample;
    for (auto _ : state) {
        route.Project(point, sample, 0.5, 0.6);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_ProjectSubRange);

void BM_FollowerAdvance(benchmark::State& state) {
    const SplineCurve& route = Route();
    Engine::SplineFollowerState follower;
    follower.SetFollowSpeed(5.0f);
    // Looping keeps the follower moving for any number of iterations. A step covers 5 / 60, about
    // 0.083 units, so a lap takes roughly 6000 of them.
    follower.SetWrapMode(Engine::SplineWrapMode::Loop);
    for (auto _ : state) benchmark::DoNotOptimize(follower.Advance(route, 1.0f / 60.0f));
}
BENCHMARK(BM_FollowerAdvance);

void BM_Rebuild(benchmark::State& state) {
    // Rebuild changes the curve, so this benchmark has its own instead of the shared const one.
    SplineCurve route(LevelRoute());
    for (auto _ : state) {
        route.Rebuild();
        // Using the length after each rebuild keeps a result of the rebuilt curve in use; the call
        // is part of the measured time.
        benchmark::DoNotOptimize(route.CalculateLength());
    }
}
BENCHMARK(BM_Rebuild);

}  // namespace

BENCHMARK_MAIN();
