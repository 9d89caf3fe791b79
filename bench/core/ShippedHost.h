#pragma once
// The game's host on the shipped content (or another content directory) and a scratch data
// directory of this process, as the executable runs it without a window (or drawing into
// `graphics`): what the level benchmarks start from.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/CharacterView.h"
#include "core/Components.h"
#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "game/Host.h"
#include "platform/ecs/Ecs.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"

namespace LevelBench {

struct ShippedHost {
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("pellwick-bench-core-" + std::to_string(::getpid()));
    Pellwick::Host host;
    /// Why the host did not start; empty when it did.
    std::string error;

    explicit ShippedHost(Engine::Graphics* graphics = nullptr,
                         std::filesystem::path content = std::filesystem::path(PELLWICK_SOURCE_DIR) / "content") {
        Engine::Log::SetMinimumLevel(Engine::LogLevel::Warning);
        std::filesystem::remove_all(data);
        Pellwick::HostOptions options;
        options.content = std::move(content);
        options.data = data;
        options.audioDriver = "dummy";
        options.graphics = graphics;
        if (auto started = host.Start(options); !started) error = started.Error();
    }
    ~ShippedHost() { std::filesystem::remove_all(data); }
};

/// The player is alive, moving and the state is Playing.
inline bool RunnerRuns() {
    const auto* runtimeData = Engine::Service<Pellwick::RuntimeData>::Get();
    Engine::Ecs::World* world = Engine::Service<Engine::Ecs::World>::Get();
    if (!runtimeData || !world || runtimeData->State != Pellwick::State::Playing || !runtimeData->Player) return false;
    Engine::Ecs::Entity e;
    return runtimeData->Player->Entity.Unpack(e) && world->Has<Pellwick::Moving>(e) && !world->Has<Pellwick::Dead>(e);
}

/// Runs `self` once for each level (every level of the tuning record when `levels` is empty),
/// each in a process of its own, as the game meets a level: after a fresh start-up. False when
/// one fails.
inline bool RunEachLevelInItsOwnProcess(const char* self, std::vector<std::string> levels) {
    if (levels.empty()) levels = Pellwick::StaticData::Asset()->Scenes;
    for (const std::string& level : levels) {
        if (std::system((std::string(self) + " " + level).c_str()) != 0) return false;
    }
    return true;
}

}  // namespace LevelBench
