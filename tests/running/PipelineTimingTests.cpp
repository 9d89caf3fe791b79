// When things happen within a pass of the real pipeline: the press that requests Playing, the
// pass in which the runner starts, the one-pass life of EndTouchEvent and RaycastInfo.
#include "game/ChangeStateSystem.h"
#include "running/AngleCalculationSystem.h"
#include "running/DeathSystem.h"
#include "running/JumpSystem.h"
#include "running/MoveToSystem.h"
#include "running/RaycastCharacterSystem.h"
#include "running/SplineMoveSystem.h"
#include "running/SplineXControlSystem.h"
#include "running/StartRunInputSystem.h"
#include "LevelFixture.h"
#include "RunningFixture.h"

namespace RunningTests {
namespace {

using Pellwick::ChangeStateEvent;
using Pellwick::EndTouchEvent;
using Pellwick::Moving;
using Pellwick::RaycastInfo;
using Pellwick::State;

// The middle of the 540 x 960 screen: the play area, no screen element there.
constexpr Vector2 kPlayArea{270, 520};

std::uint32_t Requests(Engine::Ecs::World& world, State state) {
    std::uint32_t count = 0;
    Engine::Ecs::Filter<Engine::Ecs::Inc<ChangeStateEvent>> events(world);
    for (Engine::Ecs::Entity e : events) count += events.Get<ChangeStateEvent>(e).NewState == state ? 1 : 0;
    return count;
}

// Where the running entries stand relative to each other and to the two removals; the whole list
// is checked name by name in tests/game/SystemOrderTest.cpp.
TEST(PipelineOrder, RunningEntriesRunInTheirOrderBetweenTheTwoRemovals) {
    Engine::Ecs::World world;
    Engine::Ecs::SystemList list(world);
    Pellwick::Game::AddSystems(list);
    using Engine::Ecs::TypeName;
    const auto position = [&list](std::string_view name) {
        for (std::size_t i = 0; i < list.Size(); ++i) {
            if (list.EntryName(i) == name) return static_cast<int>(i);
        }
        return -1;
    };
    ASSERT_GT(list.Size(), 2u);
    EXPECT_TRUE(list.IsRemoval(0));
    EXPECT_EQ(list.EntryName(0), TypeName<EndTouchEvent>());
    EXPECT_TRUE(list.IsRemoval(list.Size() - 1));
    EXPECT_EQ(list.EntryName(list.Size() - 1), TypeName<RaycastInfo>());
    const std::string_view inOrder[] = {
        TypeName<Pellwick::ChangeStateSystem>(),    TypeName<Pellwick::StartRunInputSystem>(),
        TypeName<Pellwick::AngleCalculationSystem>(), TypeName<Pellwick::RaycastCharacterSystem>(),
        TypeName<Pellwick::MoveToSystem>(),         TypeName<Pellwick::JumpSystem>(),
        TypeName<Pellwick::SplineXControlSystem>(), TypeName<Pellwick::SplineMoveSystem>(),
        TypeName<Pellwick::DeathSystem>()};
    int previous = 0;
    for (const std::string_view name : inOrder) {
        const int at = position(name);
        EXPECT_GT(at, previous) << name << " stands at " << at;
        previous = at;
    }
}

class LevelPass : public LevelRun {
protected:
    void SetUp() override {
        LevelRun::SetUp();
        if (HasFatalFailure()) return;
        Open("Level01");
        Tick(3);  // spawned, attached to the route, menu shown
        ASSERT_NE(Player(), nullptr);
        ASSERT_TRUE(World().Has<Pellwick::SplineRef>(PlayerEntity()));
    }
};

TEST_F(LevelPass, PressInFrameNRequestsPlayingThenTheRunnerStartsInPassNPlusOne) {
    Engine::Log::Capture log;
    const Vector3 standing = Player()->GetTransform().Position();

    pointer.Down(kPlayArea);
    Tick();  // pass N
    EXPECT_EQ(RunData().State, State::None);
    EXPECT_EQ(Requests(World(), State::Playing), 1u);
    EXPECT_EQ(Player()->GetTransform().Position(), standing);
    EXPECT_FALSE(log.Contains("new state: Playing"));

    Tick();  // pass N+1: applied at entry 4, moved at entry 16
    EXPECT_EQ(RunData().State, State::Playing);
    EXPECT_EQ(log.Count("new state: Playing"), 1u);
    EXPECT_EQ(Requests(World(), State::Playing), 0u);
    const float speed = Pellwick::StaticData::Asset()->StartSpeed;
    ASSERT_TRUE(World().Has<Moving>(PlayerEntity()));
    EXPECT_FLOAT_EQ(World().Get<Moving>(PlayerEntity()).Speed, speed);
    const Vector3 moved = Player()->GetTransform().Position();
    EXPECT_NEAR(glm::length(moved - standing), speed / 60.0f, 1e-3f);

    Tick(5);  // the held finger requests nothing more
    EXPECT_EQ(log.Count("new state: Playing"), 1u);
}

TEST_F(LevelPass, EndTouchEventLivesFromTheLiftUntilTheStartOfTheNextPass) {
    pointer.Down(kPlayArea);
    Tick(3);
    pointer.Up(kPlayArea);
    Tick();
    EXPECT_TRUE(World().Has<EndTouchEvent>(PlayerEntity()));
    EXPECT_FALSE(RunData().StartTouch.has_value());
    Tick();
    EXPECT_FALSE(World().Has<EndTouchEvent>(PlayerEntity()));
}

TEST_F(LevelPass, RaycastInfoIsGoneAfterEveryPassEvenWhileTheRayHits) {
    const Pellwick::StaticData& tuning = *Pellwick::StaticData::Asset();
    ASSERT_GT(tuning.RaycastDistance, 0.0f);
    // A wall of the ray's layers right in front of the standing runner.
    int layer = 0;
    while (!tuning.RaycastMask.Contains(layer)) ++layer;
    Engine::GameObject& wall = LevelScene().CreateGameObject("Wall");
    wall.SetLayer(layer);
    const Engine::Transform& root = *Player()->Root;
    wall.GetTransform().SetPosition(root.Position() + tuning.RaycastOffset + root.Forward() * (tuning.RaycastDistance * 0.5f));
    wall.AddComponent<Engine::BoxCollider>().SetSize({4, 3, 0.1f});
    Engine::RaycastHit hit;
    ASSERT_TRUE(Engine::Physics::Raycast(root.Position() + tuning.RaycastOffset, root.Forward(), hit,
                                         tuning.RaycastDistance, tuning.RaycastMask));
    Tick(2);
    EXPECT_FALSE(World().Has<RaycastInfo>(PlayerEntity()));
}

// The same order in a list of three: the ray at entry 7, a reader at entry 18, the removal last.
class RaycastReader {
public:
    void Run() {
        seen = 0;
        for (Engine::Ecs::Entity e : _filter) seen += _filter.Get<RaycastInfo>(e).hitInfo.collider ? 1 : 0;
    }
    static inline int seen = -1;

private:
    Engine::Ecs::Filter<Engine::Ecs::Inc<Pellwick::CharacterRef, RaycastInfo>> _filter;
};

class RaycastLifetime : public RunningScene {};

TEST_F(RaycastLifetime, HitIsSeenLaterInThePassAndGoneAtTheStartOfTheNext) {
    tuning.RaycastDistance = 5;
    tuning.RaycastMask = Engine::Layers::Only(kGateLayer);
    Build<Pellwick::RaycastCharacterSystem, RaycastReader, Removal<RaycastInfo>>();
    Engine::GameObject& wall = scene.CreateGameObject("Gate");
    wall.SetLayer(kGateLayer);
    wall.GetTransform().SetPosition({0, 0, 3});
    wall.AddComponent<Engine::BoxCollider>().SetSize({4, 4, 0.2f});
    Runner runner = Character({0, 0, 0});

    RaycastReader::seen = -1;
    Frame();
    EXPECT_EQ(RaycastReader::seen, 1);
    EXPECT_FALSE(Has<RaycastInfo>(runner.entity));

    wall.SetActive(false);  // no hit in the next pass: nothing left over from the last one
    Frame();
    EXPECT_EQ(RaycastReader::seen, 0);
}

}  // namespace
}  // namespace RunningTests
