#include "game/GameServices.h"

#include "game/GameRegistration.h"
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
    registry.Register<Engine::SplineComputer>();
    registry.Register<Engine::SplineFollower>();
    Orvan::Splitting::RegisterSplittingComponents(registry);
    RegisterGameComponents(registry);
}

GameServices::GameServices() = default;

GameServices::~GameServices() {
    if (Engine::Service<Engine::Preferences>::Get() == prefs_.get()) Engine::Service<Engine::Preferences>::Clear();
    if (Engine::Service<Engine::RemoteSettings>::Get() == remote_.get()) Engine::Service<Engine::RemoteSettings>::Clear();
    if (Engine::Service<Engine::WorkerPool>::Get() == workers_.get()) Engine::Service<Engine::WorkerPool>::Clear();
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
    return LoadGameContent(content);
}

}  // namespace Pellwick
