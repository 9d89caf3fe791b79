#pragma once
// The services the game reads from their slots, set up for one run of the game: the preference
// store and remote settings of the data directory, the worker pool, the stand-in outside services
// (content/services.json, events written to the data directory) and the tuning record. The app
// (and the game's tests) keep one for the life of the runtime; destroying it empties the slots.
//
//     RegisterAllComponents(Engine::ComponentRegistry::Default());   // before content is read
//     GameServices services;
//     if (auto started = services.Start(content, dataDirectory); !started) fail(started.Error());
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/ContentResult.h"
#include "platform/sdk/AdMediation.h"

namespace Engine {
class ComponentRegistry;
class ContentDatabase;
class Preferences;
class RemoteSettings;
class WorkerPool;
namespace Audio {
class AudioPlayer;
}
}  // namespace Engine

namespace Pellwick {

/// Registers every component type content may name: the engine modules' (physics, render, UI,
/// camera, animation, splines) and the game's (RegisterGameComponents).
void RegisterAllComponents(Engine::ComponentRegistry& registry);

class GameServices {
public:
    GameServices();
    /// Empties the slots it filled, closes the event log.
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    /// Names the physics layers as the content's layer table does, opens the preference store and remote settings of `dataDirectory` (remote defaults from the
    /// content's remote_settings.json), starts the worker pool and the stand-in services
    /// (services.json; `adOutcome`, when given, replaces its ad outcome), loads the sounds
    /// (sounds/sounds.json), opens the audio device (none: silent), sets the master volume from the
    /// sound switch and starts the music, and loads the tuning record. Adds the render asset
    /// resolver to `content` when it has none for meshes. The message names what failed.
    Engine::Result<void> Start(Engine::ContentDatabase& content, const std::filesystem::path& dataDirectory,
                               std::optional<Engine::Sdk::AdOutcome> adOutcome = std::nullopt);

    Engine::Preferences* Preferences() const { return _prefs.get(); }
    Engine::RemoteSettings* RemoteSettings() const { return _remote.get(); }
    Engine::WorkerPool* Workers() const { return _workers.get(); }
    Engine::Audio::AudioPlayer* Audio() const { return _audio.get(); }
    /// SDL's audio driver Start opens ("dummy": silent); empty (the default): SDL's choice.
    void SetAudioDriver(std::string driver) { _audioDriver = std::move(driver); }

private:
    Engine::Result<void> StartAudio(const std::filesystem::path& soundList);

    std::unique_ptr<Engine::WorkerPool> _workers;
    std::unique_ptr<Engine::Preferences> _prefs;
    std::unique_ptr<Engine::RemoteSettings> _remote;
    std::unique_ptr<Engine::Audio::AudioPlayer> _audio;
    std::string _audioDriver;
};

}  // namespace Pellwick
