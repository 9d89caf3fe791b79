// Start-up of the game as a player starts it, offscreen: from starting the executable to the log
// line of its first interactive frame (the first level's game running, drawn). Three cases:
//   Cold        a fresh data directory and a fresh driver shader cache every run (first start
//               on a new machine);
//   DriverWarm  a fresh data directory every run, the driver's shader cache kept (our caches cold);
//   Warm        both kept from a warm-up run (every later start).
// The time is the wall clock from the spawn (dynamic linking included) to reading that line; the
// counter main_thread_cpu_ms is the processor time of the game's main thread by then (from
// /proc/PID/schedstat), which a loaded machine changes less than the wall clock.
// PELLWICK_STARTUP_EXECUTABLE names another build of the game to time (a before/after pair).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = "first interactive frame";

/// A directory of scratch directories, removed at the end.
struct Scratch {
    fs::path root;
    int next = 0;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "pellwick-bench-startup-XXXXXX").string();
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~Scratch() {
        std::error_code error;
        if (!root.empty()) fs::remove_all(root, error);
    }
    fs::path Fresh() { return root / std::to_string(next++); }
};

struct Start {
    double wallMs = 0, mainThreadCpuMs = 0;
    std::string error;
};

/// Processor time the main thread of `pid` has had, milliseconds; 0 when the kernel does not say.
double MainThreadCpuMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0;
    return stat >> nanoseconds ? nanoseconds / 1e6 : 0.0;
}

std::string Executable() {
    const char* other = std::getenv("PELLWICK_STARTUP_EXECUTABLE");
    return other && *other ? other : PELLWICK_EXECUTABLE;
}

/// Starts pellwick offscreen on `data` with the driver's shader cache in `driverCache`, reads its
/// standard error until the first interactive frame is logged, then stops it.
Start StartOnce(const fs::path& data, const fs::path& driverCache) {
    Start result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        result.error = "pipe failed";
        return result;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("MESA_SHADER_CACHE_DIR=", 0) != 0) env.push_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("MESA_SHADER_CACHE_DIR=" + driverCache.string());
    const std::string executable = Executable();
    std::vector<std::string> args = {executable, "--data-dir", data.string(), "--audio", "dummy", "--seed", "1",
                                     "--frames", "600"};
    const auto pointers = [](std::vector<std::string>& list) {
        std::vector<char*> p;
        for (std::string& s : list) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        result.error = "cannot start " + executable;
        return result;
    }
    std::string text;
    bool interactive = false;
    char buffer[4096];
    while (!interactive) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        interactive = text.find(kMarker) != std::string::npos;
    }
    result.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    result.mainThreadCpuMs = MainThreadCpuMs(pid);
    ::kill(pid, SIGTERM);
    while (::read(pipeFds[0], buffer, sizeof(buffer)) > 0) {
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!interactive) result.error = "no first interactive frame; the game said: " + text.substr(0, 2000);
    return result;
}

enum class Case { Cold, DriverWarm, Warm };

void RunStarts(benchmark::State& state, Case which) {
    Scratch scratch;
    if (scratch.root.empty()) {
        state.SkipWithError("cannot make a scratch directory");
        return;
    }
    fs::path data = scratch.Fresh(), driver = scratch.Fresh();
    if (which != Case::Cold) {
        if (Start warmUp = StartOnce(data, driver); !warmUp.error.empty()) {
            state.SkipWithError(warmUp.error.c_str());
            return;
        }
    }
    double cpuMs = 0;
    for (auto _ : state) {
        if (which != Case::Warm) data = scratch.Fresh();
        if (which == Case::Cold) driver = scratch.Fresh();
        const Start run = StartOnce(data, driver);
        if (!run.error.empty()) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(run.wallMs / 1000.0);
        cpuMs += run.mainThreadCpuMs;
    }
    state.counters["main_thread_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

void BM_StartupCold(benchmark::State& state) { RunStarts(state, Case::Cold); }
void BM_StartupDriverWarm(benchmark::State& state) { RunStarts(state, Case::DriverWarm); }
void BM_StartupWarm(benchmark::State& state) { RunStarts(state, Case::Warm); }

BENCHMARK(BM_StartupCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_StartupDriverWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_StartupWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
