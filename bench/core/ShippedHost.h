#pragma once
// The game's host on the shipped content and a scratch data directory of this process, as the
// executable runs it without a window (or drawing into `graphics`): what the level benchmarks
// start from.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "game/Host.h"
#include "platform/engine/Log.h"

namespace LevelBench {

struct ShippedHost {
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("pellwick-bench-core-" + std::to_string(::getpid()));
    Pellwick::Host host;
    /// Why the host did not start; empty when it did.
    std::string error;

    explicit ShippedHost(Engine::Graphics* graphics = nullptr) {
        Engine::Log::SetMinimumLevel(Engine::LogLevel::Warning);
        std::filesystem::remove_all(data);
        Pellwick::HostOptions options;
        options.content = std::filesystem::path(PELLWICK_SOURCE_DIR) / "content";
        options.data = data;
        options.audioDriver = "dummy";
        options.graphics = graphics;
        if (auto started = host.Start(options); !started) error = started.Error();
    }
    ~ShippedHost() { std::filesystem::remove_all(data); }
};

}  // namespace LevelBench
