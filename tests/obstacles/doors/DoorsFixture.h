#pragma once
// The running test level with what doors and collectables need: the world in its service slot
// (collectables register through it), runners with a head, a hat position and an IQ, an IQ
// counter on the game screen, and a dormant holder for effect templates.
#include <string>

#include "../../running/RunningFixture.h"
#include "core/AutoDestroyWithScale.h"
#include "core/CharacterView.h"
#include "core/Components.h"
#include "game/GameServices.h"
#include "obstacles/collectables/Collectable.h"
#include "obstacles/collectables/TakeCollectableSystem.h"
#include "obstacles/collectables/TakeSystem.h"
#include "obstacles/doors/ChangeHeadSystem.h"
#include "obstacles/doors/Door.h"
#include "platform/anim/Animation.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/render/TextLabel3D.h"
#include "platform/ui/Text.h"
#include "running/DeathSystem.h"
#include "running/MoveToSystem.h"
#include "running/SplineMoveSystem.h"

namespace DoorsTests {

using Engine::Vector3;
using RunningTests::Runner;

/// The runner speed of the door and collectable scenes.
constexpr float kSpeed = 5.0f;

class DoorsScene : public RunningTests::RunningScene {
protected:
    DoorsScene() {
        // Effect copies need the game's component types.
        Pellwick::RegisterAllComponents(Engine::ComponentRegistry::Default());
        Engine::Service<Engine::Ecs::World>::Set(world.get());
        tuning.AngleSpeed = 300.0f;
        tuning.CollectableSpeed = 6.0f;
        Engine::GameObject& counter = scene.CreateGameObject("IQCounter", &screens->GameScreen->GetTransform());
        iqCounter = &counter.AddComponent<Engine::Ui::Text>();
        screens->GameScreen->IQCounter = iqCounter;
        templates = &scene.CreateGameObject("Templates");
        templates->SetActive(false);
    }
    ~DoorsScene() override { Engine::Service<Engine::Ecs::World>::Clear(); }

    /// The systems of the game's pass that doors and collectables go through, in the game's order.
    void BuildPass() {
        Build<Pellwick::TakeCollectableSystem, Pellwick::MoveToSystem, Pellwick::TakeSystem, Pellwick::SplineMoveSystem,
              Pellwick::ChangeHeadSystem, Pellwick::DeathSystem>();
    }

    /// A runner at `position` with IQ `iq`, a head and a hat position, attached to the route
    /// under it and running at `speed` (0: standing).
    Runner IQRunner(Vector3 position, float iq, float speed) {
        Runner runner = Character(position);
        Engine::GameObject& head = scene.CreateGameObject("Head", &runner.view->Root.Get()->GetTransform());
        head.GetTransform().SetLocalPosition({0, 1.6f, 0});
        runner.view->Head = &head.GetTransform();
        runner.view->HatPosition = &scene.CreateGameObject("HatPosition", &head.GetTransform()).GetTransform();
        runner.view->ScalerCoefficient = {0.1f, 0.1f, 0.1f};
        Get<Pellwick::Taken>(runner.entity).value = iq;
        runner.view->DetectSplineUnder();
        if (speed > 0) Get<Pellwick::Moving>(runner.entity).Speed = speed;
        return runner;
    }

    /// An effect template: a dormant object whose copies shrink away and go.
    Engine::GameObject& EffectTemplate(const char* name, float delay, float time) {
        Engine::GameObject& effect = scene.CreateGameObject(name, &templates->GetTransform());
        auto& cleanup = effect.AddComponent<Pellwick::AutoDestroyWithScale>();
        cleanup.Delay = delay;
        cleanup.Time = time;
        return effect;
    }

    /// Live (not template) objects named `name`.
    int CountLive(const std::string& name) const {
        int count = 0;
        for (const auto& object : scene.Objects()) {
            if (object->Name() == name && object->ActiveInHierarchy() && !object->IsDestroyRequested()) ++count;
        }
        return count;
    }

    Engine::Ui::Text* iqCounter = nullptr;
    Engine::GameObject* templates = nullptr;
};

}  // namespace DoorsTests
