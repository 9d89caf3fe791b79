#pragma once
// One ad wrapper on a running engine whose real clock the test sets (the pacing reads real time),
// with the stand-in network configured per test, the event log and the preference store in a
// fresh directory, and helpers to read back what the SDK was asked and what was reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Service.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Screen.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SocialSdk.h"
#include "platform/ui/RectTransform.h"
#include "services/IronSourceWrapper.h"
#include "support/GameProcessState.h"
#include "support/TempDirectory.h"

namespace ServicesTest {

using Engine::Sdk::AdMediation;
using Engine::Sdk::AdOutcome;
using Engine::Sdk::AdSettings;
using Engine::Sdk::EventJson;
using Pellwick::Wrappers::IronSourceWrapper;

inline AdSettings Network(AdOutcome outcome, double loadSeconds = 1.0) {
    AdSettings settings;
    settings.outcome = outcome;
    settings.loadSeconds = loadSeconds;
    return settings;
}

class AdWrapperTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        Pellwick::Testing::ResetProcessState();
        Engine::Screen::SetSize(540, 960);
        Engine::Screen::SetDpi(0);
        Engine::Screen::SetSafeArea({0, 0, 540, 960});
        ASSERT_TRUE(Engine::Sdk::EventLog::Open(dir.Path() / "events.jsonl"));
        Engine::Sdk::SocialSdk::Init();
        _prefs = std::make_unique<Engine::Preferences>(dir.Path());
        Engine::Service<Engine::Preferences>::Set(_prefs.get());
        Engine::RuntimeSettings settings;
        settings.time.useFixedFrameTime = true;
        settings.time.fixedFrameTime = kFrame;
        settings.realClock = [this] { return realNow; };
        _runtime = std::make_unique<Engine::Runtime>(settings);
        _scene = &_runtime->Scenes().CreateScene("ads");
    }

    void TearDown() override {
        _runtime.reset();
        Engine::Sdk::EventLog::Close();
        Engine::Service<Engine::Preferences>::Clear();
        _prefs.reset();
        Engine::Screen::SetDpi(0);
        Engine::Screen::SetSafeArea({0, 0, 540, 960});
        Pellwick::Testing::ResetProcessState();
    }

    /// The wrapper, made as the game makes it (inactive until its fields are set), on `network`.
    IronSourceWrapper& MakeWrapper(const AdSettings& network, bool withBack = true) {
        AdMediation::Agent().Configure(network);
        Engine::GameObject& go = _scene->CreateGameObject("IronSourceWrapper");
        go.SetActive(false);
        IronSourceWrapper& wrapper = go.AddComponent<IronSourceWrapper>();
        wrapper.AndroidId = "test-key";
        if (withBack) {
            Engine::GameObject& back = _scene->CreateGameObject("BannerBack", &go.GetTransform());
            back.SetActive(false);
            Engine::Ui::RectTransform& rect = back.AddComponent<Engine::Ui::RectTransform>();
            rect.sizeDelta = {1080, 160};
            wrapper.BannerBack = Engine::Ref<Engine::Ui::RectTransform>(&rect);
        }
        go.SetActive(true);
        return wrapper;
    }

    /// Runs frames; the real clock moves with them.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            realNow += kFrame;
            _runtime->Tick();
        }
    }
    void TickSeconds(double seconds) { Tick(static_cast<int>(seconds / kFrame + 0.5)); }

    static std::size_t CallCount(const std::string& call) {
        const auto& calls = AdMediation::Agent().Calls();
        return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
    }

    /// Every line of the event log so far.
    std::vector<EventJson> Events() const {
        std::vector<EventJson> lines;
        std::ifstream in(dir.Path() / "events.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(EventJson::parse(line));
        return lines;
    }
    /// The parameters of the social app events named `name` ("Interstitial", "RV", "Banner").
    std::vector<EventJson> AppEvents(const std::string& name) const {
        std::vector<EventJson> found;
        for (const EventJson& line : Events()) {
            if (line["sdk"] == "social" && line["name"] == name) found.push_back(line["parameters"]);
        }
        return found;
    }
    /// How many app events `name` carry "Action" = `action`.
    std::size_t AppEventCount(const std::string& name, const std::string& action) const {
        std::size_t n = 0;
        for (const EventJson& p : AppEvents(name)) n += p.value("Action", "") == action ? 1 : 0;
        return n;
    }
    static std::vector<std::string> Keys(const EventJson& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }

    double realNow = 0;
    Engine::Testing::TempDirectory dir{"ads"};

    Engine::Preferences& Prefs() { return *_prefs; }
    Engine::Runtime& Runtime() { return *_runtime; }
    Engine::Scene& Scene() { return *_scene; }

private:
    std::unique_ptr<Engine::Preferences> _prefs;
    std::unique_ptr<Engine::Runtime> _runtime;
    Engine::Scene* _scene = nullptr;
};

}  // namespace ServicesTest
