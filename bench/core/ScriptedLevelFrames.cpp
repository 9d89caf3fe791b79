// A level played headless from a pointer script, as `pellwick --headless --input SCRIPT` plays it:
// the main thread's CPU time and the wall-clock time of each frame while the runner runs, after
// the level's first second (median and p99). With --record the bot plays instead and its pointer
// is written to SCRIPT, so that a build without the bot, or one whose bot plans differently, can
// be timed on the very same input; the bot's planning then counts in the frame times.
//
//   bench_scripted_level [--record] [--content DIR] SCRIPT LEVEL
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FrameTimes.h"
#include "ShippedHost.h"
#include "core/RuntimeData.h"
#include "platform/engine/Random.h"
#include "platform/engine/Service.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "tools/autoplay/Autoplay.h"

namespace {

using namespace Pellwick;
using Clock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 60;
constexpr int kMaxFrames = 90 * kFramesPerSecond;

/// Passes another source's input on and writes its pointer as script lines. An event goes half a
/// frame before its frame's game time, so that the script plays it in the same frame however the
/// times are rounded.
class PointerRecorder final : public Engine::InputSource {
public:
    explicit PointerRecorder(Engine::InputSource& inner) : _inner(inner) {}

    void Poll(double gameTime, Engine::Input& input) override {
        _inner.Poll(gameTime, input);
        const Engine::PointerState& p = input.Pointer();
        const double seconds = gameTime - 0.5 / kFramesPerSecond;
        const double x = p.position.x / input.ScreenWidth();
        const double y = 1.0 - p.position.y / input.ScreenHeight();
        const bool moved = p.delta.x != 0.0f || p.delta.y != 0.0f;
        if (p.pressed) Write(seconds, "down", x, y);
        if (!p.pressed && p.held && moved) Write(seconds, "move", x, y);
        if (p.released) Write(seconds, "up", x, y);
    }
    const std::string& Script() const { return _script; }

private:
    void Write(double seconds, const char* action, double x, double y) {
        char line[96];
        std::snprintf(line, sizeof line, "%.6f %s %.9f %.9f\n", seconds, action, x, y);
        _script += line;
    }

    Engine::InputSource& _inner;
    std::string _script;
};

struct Run {
    int frames = 0;
    std::vector<double> wallUs, cpuUs;
    std::string end = "still running";
};

/// Ticks the level until the runner stops running (or kMaxFrames), timing the running frames.
Run Play(Host& host) {
    Run run;
    run.wallUs.reserve(kMaxFrames);
    run.cpuUs.reserve(kMaxFrames);
    bool ran = false;
    for (; run.frames < kMaxFrames; ++run.frames) {
        const bool running = LevelBench::RunnerRuns();
        if (ran && !running) break;
        ran = ran || running;
        const auto t0 = Clock::now();
        const double cpu0 = LevelBench::ThreadCpuUs();
        host.Tick();
        const double cpuUs = LevelBench::ThreadCpuUs() - cpu0;
        const double wallUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        if (running && run.frames >= kFramesPerSecond) {
            run.cpuUs.push_back(cpuUs);
            run.wallUs.push_back(wallUs);
        }
    }
    if (const auto* data = Engine::Service<RuntimeData>::Get()) {
        if (data->State == State::Win) run.end = "won";
        if (data->State == State::Lose) run.end = "lost";
        if (data->State == State::FinalSequence) run.end = "final sequence";
    }
    return run;
}

int Usage() {
    std::fprintf(stderr, "usage: bench_scripted_level [--record] [--content DIR] SCRIPT LEVEL\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool record = false;
    std::filesystem::path content = std::filesystem::path(PELLWICK_SOURCE_DIR) / "content";
    std::vector<std::string_view> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--record") {
            record = true;
        } else if (arg == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.size() != 2) return Usage();
    const std::filesystem::path scriptFile(rest[0]);
    const std::string level(rest[1]);

    Engine::Random::Seed(1);
    LevelBench::ShippedHost harness(nullptr, content);
    if (!harness.error.empty()) {
        std::fprintf(stderr, "%s\n", harness.error.c_str());
        return 1;
    }
    Autoplay bot;
    PointerRecorder recorder(bot);
    Engine::InputScript script;
    if (!record) {
        script = Engine::LoadInputScript(scriptFile);
        if (!script.Ok()) {
            std::fprintf(stderr, "%s\n", script.error.c_str());
            return 1;
        }
    }
    Engine::ScriptedInput played(std::move(script.events));
    harness.host.SetInputSource(record ? static_cast<Engine::InputSource*>(&recorder) : &played);
    if (auto opened = harness.host.Open(level); !opened) {
        std::fprintf(stderr, "%s\n", opened.Error().c_str());
        return 1;
    }
    const Run run = Play(harness.host);
    harness.host.SetInputSource(nullptr);
    if (record) {
        std::ofstream out(scriptFile);
        out << "# " << level << ": the bot's pointer, recorded\n" << recorder.Script();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", scriptFile.string().c_str());
            return 1;
        }
    }
    const LevelBench::FrameTimes cpu(run.cpuUs), wall(run.wallUs);
    std::printf("%s %d frames (%s), %zu running frames timed  main-thread CPU: median %.1f p99 %.1f us  wall: median %.1f p99 "
                "%.1f us\n",
                level.c_str(), run.frames, run.end.c_str(), run.cpuUs.size(), cpu.medianUs, cpu.p99Us, wall.medianUs, wall.p99Us);
    return 0;
}
