/*
 * Brings up the services of one run in dependency order and publishes them in their slots. Start
 * prepares the content, creates the stores and worker pool, starts the outside services and audio,
 * and loads the tuning record last. The first failure ends it; whatever was already created stays
 * in its slot until the destructor clears it.
 */
#include "game/GameServices.h"

#include "core/Sounds.h"
#include "core/progress/Progress.h"
#include "game/GameRegistration.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/MasterVolume.h"
#include "platform/anim/AnimComponents.h"
#include "platform/camera/CameraComponents.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/engine/Log.h"
#include "platform/engine/Service.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/RemoteSettings.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/render/RenderAssets.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/ServiceSettings.h"
#include "platform/spline/SplineComponents.h"
#include "platform/ui/UiComponents.h"
#include "splitting/SplittingComponents.h"

namespace Pellwick {

void RegisterAllComponents(Engine::ComponentRegistry& registry) {
    Engine::RegisterPhysicsComponents(registry);
    Engine::RegisterRenderComponents(registry);
    Engine::Ui::RegisterUiComponents(registry);
    Engine::RegisterCameraComponents(registry);
    Engine::RegisterAnimComponents(registry);
    Engine::Audio::RegisterAudioComponents(registry);
    registry.Register<Engine::SplineComputer>();
    registry.Register<Engine::SplineFollower>();
    Orvan::Splitting::RegisterSplittingComponents(registry);
    RegisterGameComponents(registry);
}

GameServices::GameServices() = default;

Engine::Result<void> GameServices::StartAudio(const std::filesystem::path& soundList) {
    Engine::Result<Engine::Audio::SoundBank> bank = Engine::Audio::SoundBank::Load(soundList);
    if (!bank) return Engine::Failure{bank.Error()};
    // Checks the whole list at start-up, so a missing effect stops the launch with its name
    // instead of turning up when the game first plays it. Only the first missing name is reported.
    for (std::string_view name : Sounds::All) {
        if (bank.Value().Find(name) == nullptr) {
            return Engine::Failure{soundList.string() + ": /effects: the game's sound \"" + std::string(name) + "\" is missing"};
        }
    }
    _audio = std::make_unique<Engine::Audio::AudioPlayer>(std::move(bank.Value()));
    _audio->Open(_audioDriver);
    Engine::Service<Engine::Audio::AudioPlayer>::Set(_audio.get());
    // The sound switch holds from the first frame on.
    Engine::SetMasterVolume(Progress::MusicOn() ? 1.0f : 0.0f);
    // Comes after the master volume is set, so a player who switched sound off does not hear the
    // music begin.
    _audio->PlayMusic();
    return {};
}

GameServices::~GameServices() {
    // Each slot is compared with this object's own pointer first, so destroying one GameServices
    // does not empty a slot that another has since filled.
    if (Engine::Service<Engine::Preferences>::Get() == _prefs.get()) Engine::Service<Engine::Preferences>::Clear();
    if (Engine::Service<Engine::RemoteSettings>::Get() == _remote.get()) Engine::Service<Engine::RemoteSettings>::Clear();
    if (Engine::Service<Engine::WorkerPool>::Get() == _workers.get()) Engine::Service<Engine::WorkerPool>::Clear();
    if (Engine::Service<Engine::Audio::AudioPlayer>::Get() == _audio.get()) Engine::Service<Engine::Audio::AudioPlayer>::Clear();
    Engine::Sdk::EventLog::Close();
    // These two go now, remote settings before the pool. The remaining members follow in reverse
    // order of declaration, audio before preferences.
    _remote.reset();
    _workers.reset();
}

Engine::Result<void> GameServices::Start(Engine::ContentDatabase& content, const std::filesystem::path& dataDirectory,
                                         std::optional<Engine::Sdk::AdOutcome> adOutcome) {
    // Templates hold generated meshes and materials: the render assets must be readable.
    Engine::MeshPtr probe;
    // An empty mesh pointer serves as a question: does some resolver already handle this type? If
    // so, the render assets are not added a second time.
    Engine::Detail::CustomAccess<Engine::MeshPtr> meshField(probe);
    if (!content.FindResolver(meshField)) {
        if (auto added = Engine::AddRenderAssets(content); !added) return added;
    }
    // The physics layer table answers NameToLayer and ray masks by name: it holds the content's names.
    for (int layer = 0; layer < Engine::Layers::kCount; ++layer) {
        // A layer without a name in the content keeps the name it has.
        if (std::string name = content.LayerName(layer); !name.empty()) Engine::Layers::SetLayerName(layer, std::move(name));
    }
    auto sink = [](std::string_view line) { Engine::Log::Warning(line); };
    _workers = std::make_unique<Engine::WorkerPool>();
    Engine::PreferencesOptions options;
    options.Log = sink;
    _prefs = std::make_unique<Engine::Preferences>(dataDirectory, options);
    _remote = std::make_unique<Engine::RemoteSettings>(content.Directory() / "remote_settings.json", dataDirectory, sink);
    // Published before the services and audio start, so code running in those steps finds the
    // stores and pool through their slots.
    Engine::Service<Engine::WorkerPool>::Set(_workers.get());
    Engine::Service<Engine::Preferences>::Set(_prefs.get());
    Engine::Service<Engine::RemoteSettings>::Set(_remote.get());

    Engine::Result<Engine::Sdk::ServiceSettings> settings = Engine::Sdk::LoadServiceSettings(content.Directory() / "services.json");
    if (!settings) return Engine::Failure{settings.Error()};
    // Has to come between loading and StartServices, which takes its settings from this value.
    if (adOutcome) settings.Value().ads.outcome = *adOutcome;
    Engine::Sdk::StartServices(settings.Value(), dataDirectory);
    if (auto sound = StartAudio(content.Directory() / "sounds" / "sounds.json"); !sound) return sound;
    return LoadGameContent(content);
}

}  // namespace Pellwick
