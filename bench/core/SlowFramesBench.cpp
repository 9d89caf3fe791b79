// One shipped level played headless by the bot (aiming to win, or taking every wrong choice) from
// the press to half a second of its result screen: every frame whose main-thread CPU time is over
// a limit, with the game's state in that frame, and, under callgrind, the instructions of chosen
// frames alone (collection on only while those frames tick). Each slow frame also says how many page
// faults the main thread took in it: time the instruction counts do not show. At the end, the main
// camera's pose exactly (hexadecimal floats), to tell whether two builds show the same result.
//
// With --dump-each, every frame is collected and its counts are dumped on their own (one callgrind
// file per frame, named by the frame): the instructions of every frame of the run.
//
//   bench_slow_frames [--autoplay-wrong] [--over US] [--collect FRAME ... | --dump-each] Level05
//   valgrind --tool=callgrind --collect-atstart=no build/release/bench/core/bench_slow_frames --collect 2310 Level05
#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "ShippedHost.h"
#include "core/Components.h"
#include "core/RuntimeData.h"
#include "platform/engine/Service.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "tools/autoplay/Autoplay.h"

namespace {

using namespace Pellwick;

constexpr int kMaxFrames = 75 * 60;

/// Page faults the calling thread has taken (minor: memory first touched or mapped from the page
/// cache; major: read from disk).
struct Faults {
    long minor = 0, major = 0;
    static Faults Now() {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return {u.ru_minflt, u.ru_majflt};
    }
};

}  // namespace

int main(int argc, char** argv) {
    Autoplay::Aim aim = Autoplay::Aim::Best;
    double overUs = 200;
    std::vector<int> collect;
    bool dumpEach = false;
    std::string level;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--autoplay-wrong") {
            aim = Autoplay::Aim::Wrong;
        } else if (arg == "--over" && i + 1 < argc) {
            overUs = std::atof(argv[++i]);
        } else if (arg == "--dump-each") {
            dumpEach = true;
        } else if (arg == "--collect") {
            while (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') collect.push_back(std::atoi(argv[++i]));
        } else {
            level = arg;
        }
    }
    if (level.empty()) {
        std::fprintf(stderr, "usage: %s [--autoplay-wrong] [--over US] [--collect FRAME ... | --dump-each] LevelNN\n", argv[0]);
        return 1;
    }
    LevelBench::ShippedHost harness;
    if (!harness.error.empty()) {
        std::fprintf(stderr, "%s\n", harness.error.c_str());
        return 1;
    }
    Autoplay bot(aim);
    harness.host.SetInputSource(&bot);
    if (auto opened = harness.host.Open(level); !opened) {
        std::fprintf(stderr, "%s: %s\n", level.c_str(), opened.Error().c_str());
        return 1;
    }
    int last = kMaxFrames;
    for (int frame = 0; frame < kMaxFrames && frame <= last; ++frame) {
        const bool collected = dumpEach || std::find(collect.begin(), collect.end(), frame) != collect.end();
        if (collected) CALLGRIND_TOGGLE_COLLECT;
        const Faults faults0 = Faults::Now();
        const double cpu0 = LevelBench::ThreadCpuUs();
        harness.host.Tick();
        const double us = LevelBench::ThreadCpuUs() - cpu0;
        if (collected) CALLGRIND_TOGGLE_COLLECT;
        if (dumpEach) CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(frame)).c_str());
        const Faults faults = Faults::Now();
        const auto* data = Engine::Service<RuntimeData>::Get();
        const State state = data ? data->State : State::None;
        if (us > overUs)
            std::printf("%s frame %d: %.0f us (%s), page faults %ld minor %ld major\n", level.c_str(), frame, us, ToString(state).c_str(),
                        faults.minor - faults0.minor, faults.major - faults0.major);
        if ((state == State::Win || state == State::Lose) && last == kMaxFrames) last = frame + 30;
    }
    if (const Engine::Camera* camera = Engine::Camera::Main()) {
        const Engine::Vector3 p = camera->GetTransform().Position();
        const Engine::Quaternion r = camera->GetTransform().Rotation();
        std::printf("%s camera at (%a %a %a) turned (%a %a %a %a)\n", level.c_str(), p.x, p.y, p.z, r.w, r.x, r.y, r.z);
    }
    harness.host.SetInputSource(nullptr);
    return 0;
}
