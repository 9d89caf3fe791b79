#pragma once
// The shipped slicing demo, running headless: the game fixture with the Demo scene open and input
// scripts played from now on. The host drains the splitter's workers at every frame's end, so a
// cut started in one frame has its pieces in the next.
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "splitting/Splittable.h"
#include "tools/PlayerScript.h"

namespace ToolsTest {

/// On `Base`: the game fixture, or one that draws (a screenshot test).
template <class Base>
class DemoSceneOn : public Base {
protected:
    using Base::HostOf;
    using Base::Open;
    using Base::Tick;

    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped()) return;
        Open("Demo");
        Tick(30);  // the player and the crates come to rest
    }

    /// Plays `text` (an input script whose times count from now); replaces any script before it.
    void Play(const std::string& text) {
        Engine::InputScript parsed = Engine::ParseInputScript(text, "test script");
        ASSERT_TRUE(parsed.Ok()) << parsed.error;
        const double now = Engine::Time::GameTime() + 1.0 / 60.0;  // the next frame
        for (Engine::ScriptedInputEvent& e : parsed.events) e.seconds += now;
        _script = std::make_unique<Engine::ScriptedInput>(std::move(parsed.events));
        HostOf().SetInputSource(_script.get());
    }

    Engine::Scene& Scene() { return *Engine::SceneManager::Instance().ActiveScene(); }
    /// Live objects named `name` (cut pieces keep their source's name).
    std::vector<Engine::GameObject*> Named(const std::string& name) {
        std::vector<Engine::GameObject*> out;
        for (const auto& o : Scene().Objects()) {
            if (o->Name() == name && !o->IsDestroyRequested() && o->ActiveInHierarchy()) out.push_back(o.get());
        }
        return out;
    }
    Engine::GameObject& One(const std::string& name) {
        auto found = Named(name);
        EXPECT_EQ(found.size(), 1u) << name;
        return *found.front();
    }
    Orvan::Demo::PlayerScript& Player() {
        EXPECT_NE(Orvan::Demo::PlayerScript::Player(), nullptr);
        return *Orvan::Demo::PlayerScript::Player();
    }
    /// Live objects on the "SplitMesh" layer.
    std::size_t SplitLayerObjects() {
        const int layer = Engine::Layers::NameToLayer("SplitMesh");
        std::size_t n = 0;
        for (const auto& o : Scene().Objects()) n += o->Layer() == layer && !o->IsDestroyRequested() ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<Engine::ScriptedInput> _script;
};

using DemoScene = DemoSceneOn<CoreTest::GameFixture>;

}  // namespace ToolsTest
