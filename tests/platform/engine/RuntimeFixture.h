#pragma once
// A running engine for tests: fixed 1/60 s frames, a real clock the test moves by hand, one open
// scene, and a call log that behaviours, routines and hooks append to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace EngineTest {

/// The real clock of a test: seconds that only move when the test says so.
struct FakeClock {
    double now = 0.0;
    Engine::RealClock Function() {
        return [this] { return now; };
    }
};

inline Engine::RuntimeSettings FixedSettings(FakeClock& clock, double frameTime = 1.0 / 60.0, bool headless = true) {
    Engine::RuntimeSettings settings;
    settings.headless = headless;
    settings.time.useFixedFrameTime = true;
    settings.time.fixedFrameTime = frameTime;
    settings.realClock = clock.Function();
    return settings;
}

/// What happened, in order: "Update@3", "step@4" ...
struct CallLog {
    std::vector<std::string> calls;
    void Add(const std::string& what) { calls.push_back(what); }
    /// `what` tagged with the current frame number.
    void AddAtFrame(const std::string& what) { calls.push_back(what + "@" + std::to_string(Engine::Time::FrameCount())); }
};

/// A behaviour whose hooks run functions the test sets.
class Scripted : public Engine::Behaviour {
    ENGINE_COMPONENT(Scripted)
public:
    std::function<void(Scripted&)> onStart, onUpdate, onLateUpdate, onDestroy;

protected:
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};

struct RuntimeTest : ::testing::Test {
    FakeClock clock;
    Engine::Runtime runtime{FixedSettings(clock)};
    Engine::Scene& scene = runtime.Scenes().CreateScene("test");
    CallLog log;

    /// Runs `frames` frames, moving the real clock by `realStep` seconds before each.
    void Frames(int frames, double realStep = 0.0) {
        for (int i = 0; i < frames; ++i) {
            clock.now += realStep;
            runtime.Tick();
        }
    }
    Scripted& AddScripted(const std::string& objectName) {
        return scene.CreateGameObject(objectName).AddComponent<Scripted>();
    }
};

}  // namespace EngineTest
