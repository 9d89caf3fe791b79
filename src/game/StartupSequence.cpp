/*
 * Brings up the services that outlive a single screen, using the service slots as the record of
 * what already exists. Apart from the social SDK, each step looks at its slot first and returns
 * when it is filled, which is what makes repeated runs harmless to existing instances. Templates
 * come from StaticData, so that must be in its slot before FullInit runs. Attribution is the one
 * step that finishes later: it starts a fetch of the remote settings, and the completion handler
 * connects the SDK.
 */
#include "game/StartupSequence.h"

#include "core/StaticData.h"
#include "menus/UI.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Service.h"
#include "platform/engine/TemplateCopy.h"
#include "platform/prefs/RemoteSettings.h"
#include "platform/reactive/WorkerPool.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SocialSdk.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick::Helper {

// Raised just before the fetch and lowered by the completion handler; while it is set,
// InitilizeTenjin returns without starting a second fetch.
bool _fetchingInProgress = false;

namespace {
// The attribution account of the game (a build setting).
constexpr const char* kAttributionApiKey = "PELLWICKDEVELOPMENTKEY0000000000";

// Shared lookup for the steps that copy a template; `who` names the calling step in the error
// line, and the caller must handle null.
StaticData* StartupStaticData(const char* who) {
    StaticData* data = Engine::Service<StaticData>::Get();
    if (!data) Engine::Log::Error(std::string(who) + ": no StaticData in its service slot");
    return data;
}
}  // namespace

// Does not wait for attribution, so the later steps run whether or not the fetch has completed. A
// step that lacks its template logs an error and returns, and the next one still runs.
void FullInit() {
    Engine::Sdk::SocialSdk::Init();
    InitilizeTenjin();
    InitializeGameAnalytics();
    InitializeUi();
    InitializeIronSource();
}

UI* InitializeUi() {
    if (UI* ui = Engine::Service<UI>::Get()) return ui;
    const StaticData* data = StartupStaticData("Helper.InitializeUi");
    if (!data) return nullptr;
    UI* templateUi = data->UI.Get();
    if (!templateUi) {
        Engine::Log::Error("Helper.InitializeUi: StaticData.UI is not set; there are no screens");
        return nullptr;
    }
    UI* ui = Engine::Instantiate(*templateUi);
    // The slot is filled here by hand, unlike that of the ad wrapper, whose copy registers itself.
    Engine::Service<UI>::Set(ui);
    return ui;
}

void InitializeIronSource() {
    if (Engine::Service<Wrappers::IronSourceWrapper>::Get()) return;
    const StaticData* data = StartupStaticData("Helper.InitializeIronSource");
    if (!data) return;
    Wrappers::IronSourceWrapper* wrapper = data->IronSourceWrapper.Get();
    if (!wrapper) {
        Engine::Log::Error("Helper.InitializeIronSource: StaticData.IronSourceWrapper is not set; no ads");
        return;
    }
    // The copy puts itself into the slot when it wakes.
    Engine::Instantiate(*wrapper);
}

void InitilizeTenjin() {
    // Two reasons to leave: a fetch is already on its way, or the SDK is connected and in its
    // slot.
    if (_fetchingInProgress || Engine::Service<Engine::Sdk::AttributionSdk>::Get()) return;
    Engine::RemoteSettings* remote = Engine::Service<Engine::RemoteSettings>::Get();
    Engine::WorkerPool* pool = Engine::Service<Engine::WorkerPool>::Get();
    if (!remote || !pool) {
        Engine::Log::Warning("Helper.InitilizeTenjin: no remote settings or worker pool; attribution is not started");
        return;
    }
    // Set before Fetch is called, so that a completion arriving at once clears the flag; setting
    // it afterwards would leave it raised and block later calls.
    _fetchingInProgress = true;
    // One handler per remote-settings instance; it stays subscribed, and later fetches only log
    // and clear the flag. A run's settings may be made where the last run's were: a handler that
    // is no longer active belongs to settings that are gone.
    static Engine::RemoteSettings* subscribedTo = nullptr;
    static Engine::Subscription handler;
    // The address alone is not enough to recognise the same settings, since new ones can reuse it;
    // the subscription must be active as well.
    if (subscribedTo != remote || !handler.IsActive()) {
        handler.Dispose();
        // Captures nothing and looks the settings up again when the fetch completes, so it holds
        // no pointer to an instance that may have gone by then.
        handler = remote->SubscribeFetchCompleted([](const Engine::FetchCompletedInfo&) {
            const Engine::RemoteSettings* settings = Engine::Service<Engine::RemoteSettings>::Get();
            const bool consent = settings && settings->GetBool("ConsentIsRequired", false);
            Engine::Log::Info(std::string("Consent is required: ") + (consent ? "True" : "False"));
            _fetchingInProgress = false;
            if (!Engine::Service<Engine::Sdk::AttributionSdk>::Get()) {
                Engine::Sdk::AttributionSdk& instance = Engine::Sdk::AttributionSdk::GetInstance(kAttributionApiKey);
                instance.Connect();
                // Filling the slot marks attribution as started, both for the check above and for
                // the early return of InitilizeTenjin.
                Engine::Service<Engine::Sdk::AttributionSdk>::Set(&instance);
            }
        });
        subscribedTo = remote;
    }
    (void)remote->Fetch(*pool);
}

void InitializeGameAnalytics() {
    if (Engine::Service<Engine::Sdk::GameAnalyticsSettings>::Get()) return;
    const StaticData* data = StartupStaticData("Helper.InitializeGameAnalytics");
    if (!data) return;
    Engine::Sdk::GameAnalyticsSettings* settingsTemplate = data->GameAnalytics.Get();
    if (!settingsTemplate) {
        Engine::Log::Error("Helper.InitializeGameAnalytics: StaticData.GameAnalytics is not set; analytics stay off");
        return;
    }
    Engine::Sdk::GameAnalyticsSettings* settings = Engine::Instantiate(*settingsTemplate);
    if (!settings) return;
    // Keeps the settings object across scene changes, so the slot stays filled and the next level
    // start does not initialise the SDK again.
    if (Engine::SceneManager::HasInstance()) Engine::SceneManager::Instance().DontDestroyOnLoad(settings->GetGameObject());
    Engine::Sdk::AnalyticsSdk::Initialize();
    Engine::Service<Engine::Sdk::GameAnalyticsSettings>::Set(settings);
}

}  // namespace Pellwick::Helper
