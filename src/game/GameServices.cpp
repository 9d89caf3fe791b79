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
    for (std::string_view name : Sounds::All) {
        if (bank.Value().Find(name) == nullptr) {
            return Engine::Failure{soundList.string() + ": /effects: the game's sound \"" + std::string(name) + "\" is missing"};
        }
    }
    audio_ = std::make_unique<Engine::Audio::AudioPlayer>(std::move(bank.Value()));
    audio_->Open(audioDriver_);
    Engine::Service<Engine::Audio::AudioPlayer>::Set(audio_.get());
    // The sound switch holds from the first frame on.
    Engine::SetMasterVolume(Progress::MusicOn() ? 1.0f : 0.0f);
    audio_->PlayMusic();
    return {};
}

GameServices::~GameServices() {
    if (Engine::Service<Engine::Preferences>::Get() == prefs_.get()) Engine::Service<Engine::Preferences>::Clear();
    if (Engine::Service<Engine::RemoteSettings>::Get() == remote_.get()) Engine::Service<Engine::RemoteSettings>::Clear();
    if (Engine::Service<Engine::WorkerPool>::Get() == workers_.get()) Engine::Service<Engine::WorkerPool>::Clear();
    if (Engine::Service<Engine::Audio::AudioPlayer>::Get() == audio_.get()) Engine::Service<Engine::Audio::AudioPlayer>::Clear();
    Engine::Sdk::EventLog::Close();
    remote_.reset();
    workers_.reset();
}

Engine::Result<void> GameServices::Start(Engine::ContentDatabase& content, const std::filesystem::path& dataDirectory,
                                         std::optional<Engine::Sdk::AdOutcome> adOutcome) {
    // Templates hold generated meshes and materials: the render assets must be readable.
    Engine::MeshPtr probe;
    Engine::Detail::CustomAccess<Engine::MeshPtr> meshField(probe);
    if (!content.FindResolver(meshField)) {
        if (auto added = Engine::AddRenderAssets(content); !added) return added;
    }
    // The physics layer table answers NameToLayer and ray masks by name: it holds the content's names.
    for (int layer = 0; layer < Engine::Layers::kCount; ++layer) {
        if (std::string name = content.LayerName(layer); !name.empty()) Engine::Layers::SetLayerName(layer, std::move(name));
    }
    auto sink = [](std::string_view line) { Engine::Log::Warning(line); };
    workers_ = std::make_unique<Engine::WorkerPool>();
    Engine::PreferencesOptions options;
    options.Log = sink;
    prefs_ = std::make_unique<Engine::Preferences>(dataDirectory, options);
    remote_ = std::make_unique<Engine::RemoteSettings>(content.Directory() / "remote_settings.json", dataDirectory, sink);
    Engine::Service<Engine::WorkerPool>::Set(workers_.get());
    Engine::Service<Engine::Preferences>::Set(prefs_.get());
    Engine::Service<Engine::RemoteSettings>::Set(remote_.get());

    Engine::Result<Engine::Sdk::ServiceSettings> settings = Engine::Sdk::LoadServiceSettings(content.Directory() / "services.json");
    if (!settings) return Engine::Failure{settings.Error()};
    if (adOutcome) settings.Value().ads.outcome = *adOutcome;
    Engine::Sdk::StartServices(settings.Value(), dataDirectory);
    if (auto sound = StartAudio(content.Directory() / "sounds" / "sounds.json"); !sound) return sound;
    return LoadGameContent(content);
}

}  // namespace Pellwick
