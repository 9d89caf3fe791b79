#pragma once
// The level's game behaviour, one in every level scene. When the scene starts it builds the entity
// world and a fresh RuntimeData, fills the service slots, runs the start-up sequence, appends the
// 21 entries of the gameplay pipeline and injects the shared objects; every frame it runs the
// pipeline once; when the scene goes it kills every tween and destroys the pipeline and the world.
#include <memory>

#include "core/RuntimeData.h"
#include "platform/ecs/SystemList.h"
#include "platform/ecs/World.h"
#include "platform/engine/Behaviour.h"

namespace Pellwick {

struct StaticData;
class SceneData;

class Game final : public Engine::Behaviour {
    ENGINE_COMPONENT(Game)
public:
    Game();
    ~Game() override;

    /// The tuning asset; empty: the one the game was loaded with (StaticData::Asset()).
    Pellwick::StaticData* StaticData = nullptr;
    /// The level's own scene data.
    Engine::Ref<Pellwick::SceneData> SceneData;
    /// The state of this play, made at start.
    std::unique_ptr<Pellwick::RuntimeData> RuntimeData;

    /// The world and the pipeline; null before start, after teardown, or when the level could not
    /// be set up (missing scene data or services, each logged).
    Engine::Ecs::World* World() const { return _world.get(); }
    Engine::Ecs::SystemList* Systems() const { return _systems.get(); }

    /// Appends the 21 entries of the pipeline, in order, to `systems` (Game start, tests).
    static void AddSystems(Engine::Ecs::SystemList& systems);

    void DescribeFields(Engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<Engine::Ecs::World> _world;
    std::unique_ptr<Engine::Ecs::SystemList> _systems;
};

}  // namespace Pellwick
