// Every shipped level played headless from the press to its end (win, loss or 75 s of play) and
// half a second of its result screen: the main thread's time per frame (median, p99, maximum;
// wall-clock and the thread's CPU time), the frames in which a head cut completed (wall time, and
// in brackets the main thread's CPU time: with fixed frame times the frame also waits for the
// cut's geometry on a worker), and the heap allocations made after the level's first second, by
// every allocation function (malloc, calloc, realloc, reallocarray, the aligned forms; operator new comes through
// malloc), on the main thread and on all threads. The player: the finger pressed on the middle of
// the play area and held, or the bot (aiming to win, or taking every wrong choice).
//
//   bench_level_runs [--autoplay|--autoplay-wrong] [Level01 ...]   default: every level of the tuning record
#include <malloc.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "ShippedHost.h"
#include "core/Components.h"
#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "game/Host.h"
#include "platform/ecs/Ecs.h"
#include "platform/engine/Service.h"
#include "platform/engine/ProcessMemory.h"
#include "platform/input/ScriptedInput.h"
#include "tools/autoplay/Autoplay.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<uint64_t> allThreads{0};
thread_local uint64_t thisThread = 0;
inline void Count() {
    if (!counting.load(std::memory_order_relaxed)) return;
    allThreads.fetch_add(1, std::memory_order_relaxed);
    ++thisThread;
}
}  // namespace

extern "C" {
void* malloc(size_t n) { Count(); return __libc_malloc(n); }
void* calloc(size_t n, size_t s) { Count(); return __libc_calloc(n, s); }
void* realloc(void* p, size_t n) { Count(); return __libc_realloc(p, n); }
// glibc's own reallocarray calls its internal realloc, which the one above does not replace.
void* reallocarray(void* p, size_t n, size_t s) {
    Count();
    size_t bytes = 0;
    if (__builtin_mul_overflow(n, s, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_realloc(p, bytes);
}
void* valloc(size_t n) { Count(); return __libc_valloc(n); }
void* pvalloc(size_t n) { Count(); return __libc_pvalloc(n); }
void free(void* p) { __libc_free(p); }
void* memalign(size_t a, size_t n) { Count(); return __libc_memalign(a, n); }
void* aligned_alloc(size_t a, size_t n) { Count(); return __libc_memalign(a, n); }
int posix_memalign(void** out, size_t a, size_t n) {
    Count();
    void* p = __libc_memalign(a, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace {

using namespace Pellwick;
using Clock = std::chrono::steady_clock;
using LevelBench::FrameTimes;
using LevelBench::ThreadCpuUs;

constexpr int kFramesPerSecond = 60;
constexpr int kMaxFrames = 75 * kFramesPerSecond;

struct LevelFigures {
    std::string level;
    int frames = 0;
    std::vector<double> wallUs, cpuUs;
    std::vector<double> cutFramesUs, cutFramesCpuUs;
    uint64_t mainAllocations = 0, allAllocations = 0;
    std::string end;
};

enum class Driver { HeldFinger, Bot, WrongBot };

LevelFigures Play(Host& host, const std::string& level, Driver player) {
    LevelFigures f;
    f.level = level;
    // Room for every frame beforehand: the figures must not allocate while they are counted.
    for (std::vector<double>* times : {&f.wallUs, &f.cpuUs, &f.cutFramesUs, &f.cutFramesCpuUs}) times->reserve(kMaxFrames);
    Engine::InputScript script = Engine::ParseInputScript("0.50 down 0.500 0.45\n", "hold");
    Engine::ScriptedInput finger(std::move(script.events));
    Autoplay bot(player == Driver::WrongBot ? Autoplay::Aim::Wrong : Autoplay::Aim::Best);
    host.SetInputSource(player == Driver::HeldFinger ? static_cast<Engine::InputSource*>(&finger) : &bot);
    if (auto opened = host.Open(level); !opened) {
        f.end = opened.Error();
        return f;
    }
    // With fixed frame times a cut starts and completes within one frame: it shows as a new piece
    // on the head.
    const Engine::GameObject* piece = nullptr;
    uint64_t main0 = 0, all0 = 0;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (frame == kFramesPerSecond) {
            main0 = thisThread, all0 = allThreads.load();
            counting = true;
        }
        const auto t0 = Clock::now();
        const double cpu0 = ThreadCpuUs();
        host.Tick();
        f.cpuUs.push_back(ThreadCpuUs() - cpu0);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        f.wallUs.push_back(us);
        const auto* data = Engine::Service<RuntimeData>::Get();
        Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
        Engine::Ecs::Entity e;
        const bool player = data && world && data->Player && data->Player->Entity.Unpack(e);
        const Engine::GameObject* nowPiece = player && world->Has<HeadCutted>(e) ? world->Get<HeadCutted>(e).go.Get() : nullptr;
        if (nowPiece && nowPiece != piece) {
            f.cutFramesUs.push_back(us);
            f.cutFramesCpuUs.push_back(f.cpuUs.back());
        }
        piece = nowPiece;
        if (data && (data->State == State::Win || data->State == State::Lose)) {
            f.end = data->State == State::Win ? "won" : "lost";
            // A few frames of the end screen, then stop.
            if (f.frames == 0) f.frames = frame + 30;
        }
        if (f.frames && frame >= f.frames) break;
    }
    counting = false;
    f.mainAllocations = thisThread - main0;
    f.allAllocations = allThreads.load() - all0;
    if (f.end.empty()) f.end = "still running";
    f.frames = static_cast<int>(f.wallUs.size());
    host.SetInputSource(nullptr);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::KeepFreedMemory();
    std::vector<std::string> levels(argv + 1, argv + argc);
    Driver player = Driver::HeldFinger;
    std::string mode;
    if (!levels.empty() && (levels[0] == "--autoplay" || levels[0] == "--autoplay-wrong")) {
        mode = levels[0];
        player = mode == "--autoplay" ? Driver::Bot : Driver::WrongBot;
        levels.erase(levels.begin());
    }
    LevelBench::ShippedHost harness;
    if (!harness.error.empty()) {
        std::fprintf(stderr, "%s\n", harness.error.c_str());
        return 1;
    }
    if (levels.size() != 1) {
        // Each level in a process of its own, as the game meets it: a fresh start-up before it.
        if (levels.empty()) levels = StaticData::Asset()->Scenes;
        for (const std::string& level : levels)
            if (std::system((std::string(argv[0]) + " " + mode + " " + level).c_str()) != 0) return 1;
        return 0;
    }
    const LevelFigures f = Play(harness.host, levels[0], player);
    const FrameTimes wall(f.wallUs), cpu(f.cpuUs);
    std::printf("%-8s %5d frames (%s)  wall: median %.1f p99 %.1f max %.1f us (slowest after frame 0:%s)  main-thread CPU: median %.1f "
                "p99 %.1f max %.1f us (%s)  cut frames:",
                f.level.c_str(), f.frames, f.end.c_str(), wall.medianUs, wall.p99Us, wall.maxUs, wall.slowest.c_str(), cpu.medianUs,
                cpu.p99Us, cpu.maxUs, cpu.slowest.c_str());
    for (size_t i = 0; i < f.cutFramesUs.size(); ++i) std::printf(" %.0f (%.0f)", f.cutFramesUs[i], f.cutFramesCpuUs[i]);
    std::printf(" us  allocations after 1 s: main %llu, all threads %llu\n", static_cast<unsigned long long>(f.mainAllocations),
                static_cast<unsigned long long>(f.allAllocations));
    std::fflush(stdout);
    return 0;
}
