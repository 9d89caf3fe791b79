#include "core/Helper.h"

#include "core/StaticData.h"
#include "menus/Progress.h"
#include "menus/UI.h"
#include "platform/ecs/World.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Service.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/prefs/RemoteSettings.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

bool Helper::_fetchingInProgress = false;

namespace {
// The attribution account of the game (a build setting).
constexpr const char* kAttributionApiKey = "PELLWICKDEVELOPMENTKEY0000000000";

StaticData* SlotStaticData(const char* who) {
    StaticData* data = Engine::Service<StaticData>::Get();
    if (!data) Engine::Log::Error(std::string(who) + ": no StaticData in its service slot");
    return data;
}
}  // namespace

std::int32_t Helper::SceneIndex(std::int32_t level, std::int32_t sceneCount) {
    if (sceneCount <= 0) return -1;
    const std::int32_t index = level % sceneCount;
    return index < 0 ? index + sceneCount : index;
}

void Helper::LoadLevel(bool showInterstitial) {
    if (Wrappers::IronSourceWrapper* ads = Engine::Service<Wrappers::IronSourceWrapper>::Get()) {
        if (showInterstitial) ads->ShowInterstitial();
        ads->HideBanner();
    }
    const StaticData* data = SlotStaticData("Helper.LoadLevel");
    if (!data) return;
    const std::int32_t index = SceneIndex(Progress::CurrentLevel(), static_cast<std::int32_t>(data->Scenes.size()));
    if (index < 0) {
        Engine::Log::Error("Helper.LoadLevel: StaticData.Scenes is empty; there is no level to load");
        return;
    }
    if (!Engine::Runtime::HasInstance()) {
        Engine::Log::Error("Helper.LoadLevel: no running engine to load " + data->Scenes[static_cast<std::size_t>(index)]);
        return;
    }
    Engine::Runtime::Instance().RequestSceneLoad(data->Scenes[static_cast<std::size_t>(index)]);
}

void Helper::ChangeState(Engine::Ecs::World& world, State state) {
    const Engine::Ecs::Entity e = world.NewEntity();
    world.Get<ChangeStateEvent>(e).NewState = state;
}

void Helper::FullInit() {
    Engine::Sdk::SocialSdk::Init();
    InitilizeTenjin();
    InitializeGameAnalytics();
    InitializeUi();
    InitializeIronSource();
}

UI* Helper::InitializeUi() {
    if (UI* ui = Engine::Service<UI>::Get()) return ui;
    const StaticData* data = SlotStaticData("Helper.InitializeUi");
    if (!data) return nullptr;
    UI* templateUi = data->UI.Get();
    if (!templateUi) {
        Engine::Log::Error("Helper.InitializeUi: StaticData.UI is not set; there are no screens");
        return nullptr;
    }
    UI* ui = Engine::Instantiate(*templateUi);
    Engine::Service<UI>::Set(ui);
    return ui;
}

void Helper::InitializeIronSource() {
    if (Engine::Service<Wrappers::IronSourceWrapper>::Get()) return;
    const StaticData* data = SlotStaticData("Helper.InitializeIronSource");
    if (!data) return;
    Wrappers::IronSourceWrapper* wrapper = data->IronSourceWrapper.Get();
    if (!wrapper) {
        Engine::Log::Error("Helper.InitializeIronSource: StaticData.IronSourceWrapper is not set; no ads");
        return;
    }
    // The copy puts itself into the slot when it wakes.
    Engine::Instantiate(*wrapper);
}

void Helper::InitilizeTenjin() {
    if (_fetchingInProgress || Engine::Service<Engine::Sdk::AttributionSdk>::Get()) return;
    Engine::RemoteSettings* remote = Engine::Service<Engine::RemoteSettings>::Get();
    Engine::WorkerPool* pool = Engine::Service<Engine::WorkerPool>::Get();
    if (!remote || !pool) {
        Engine::Log::Warning("Helper.InitilizeTenjin: no remote settings or worker pool; attribution is not started");
        return;
    }
    _fetchingInProgress = true;
    // One handler per remote-settings instance; it stays subscribed, and later fetches only log
    // and clear the flag.
    static Engine::RemoteSettings* subscribedTo = nullptr;
    static Engine::Subscription handler;
    if (subscribedTo != remote) {
        handler.Dispose();
        handler = remote->SubscribeFetchCompleted([](const Engine::FetchCompletedInfo&) {
            const Engine::RemoteSettings* settings = Engine::Service<Engine::RemoteSettings>::Get();
            const bool consent = settings && settings->GetBool("ConsentIsRequired", false);
            Engine::Log::Info(std::string("Consent is required: ") + (consent ? "True" : "False"));
            _fetchingInProgress = false;
            if (!Engine::Service<Engine::Sdk::AttributionSdk>::Get()) {
                Engine::Sdk::AttributionSdk& instance = Engine::Sdk::AttributionSdk::GetInstance(kAttributionApiKey);
                instance.Connect();
                Engine::Service<Engine::Sdk::AttributionSdk>::Set(&instance);
            }
        });
        subscribedTo = remote;
    }
    (void)remote->Fetch(*pool);
}

void Helper::InitializeGameAnalytics() {
    if (Engine::Service<Engine::Sdk::GameAnalyticsSettings>::Get()) return;
    const StaticData* data = SlotStaticData("Helper.InitializeGameAnalytics");
    if (!data) return;
    Engine::Sdk::GameAnalyticsSettings* settingsTemplate = data->GameAnalytics.Get();
    if (!settingsTemplate) {
        Engine::Log::Error("Helper.InitializeGameAnalytics: StaticData.GameAnalytics is not set; analytics stay off");
        return;
    }
    Engine::Sdk::GameAnalyticsSettings* settings = Engine::Instantiate(*settingsTemplate);
    if (!settings) return;
    if (Engine::SceneManager::HasInstance()) Engine::SceneManager::Instance().DontDestroyOnLoad(settings->GetGameObject());
    Engine::Sdk::AnalyticsSdk::Initialize();
    Engine::Service<Engine::Sdk::GameAnalyticsSettings>::Set(settings);
}

}  // namespace Pellwick
