// Entity handles: alive while world, generation and slot agree; stale in every other case.

#include "TestComponents.h"
#include "platform/ecs/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

namespace {

using namespace Engine::Ecs;
using namespace EcsTest;

/// A world that a case may destroy and replace, like a level being unloaded and the next loaded.
struct Level {
    // Held by pointer so that a case can end the world's life, or put a new one in its place,
    // while its handle lives on.
    std::unique_ptr<World> world = std::make_unique<World>();
};

struct HandleCase {
    std::string Name;
    /// Makes the handle under test, then does whatever may turn it stale.
    std::function<EntityHandle(Level&)> Act;
    // What IsAlive and Unpack must both report once Act has returned.
    bool Alive;
};

// gtest finds this by argument-dependent lookup and prints the name in failures; without it the
// struct would be shown as raw bytes.
void PrintTo(const HandleCase& testCase, std::ostream* out) { *out << testCase.Name; }

class EntityHandleStalenessTest : public ::testing::TestWithParam<HandleCase> {};

TEST_P(EntityHandleStalenessTest, AliveOnlyWhileItsEntityExists) {
    Level level;
    // The level stays in scope here, so a world that the case left standing still exists while the
    // handle is examined.
    const EntityHandle handle = GetParam().Act(level);

    EXPECT_EQ(handle.IsAlive(), GetParam().Alive);

    // Starts at the default value, so that any write by a failing Unpack would show in the
    // comparison below.
    Entity unpacked{};
    EXPECT_EQ(handle.Unpack(unpacked), GetParam().Alive);
    if (GetParam().Alive) {
        EXPECT_EQ(unpacked, handle.Raw());
        EXPECT_EQ(handle.GetWorld(), level.world.get());
    } else {
        EXPECT_EQ(unpacked, Entity{});  // untouched on failure
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntityHandleStalenessTest,
    ::testing::Values(
        HandleCase{"LiveEntity",
                   [](Level& l) {
                       const Entity e = l.world->NewEntity();
                       // Called for its effect of giving the entity a component; the returned
                       // reference is not needed.
                       l.world->Get<A>(e);
                       return l.world->Handle(e);
                   },
                   true},
        HandleCase{"EntityWithoutComponents", [](Level& l) { return l.world->Handle(l.world->NewEntity()); }, true},
        HandleCase{"DestroyedEntity",
                   [](Level& l) {
                       const Entity e = l.world->NewEntity();
                       l.world->Get<A>(e);
                       // The handle is taken while the entity is alive, so it turns stale only
                       // through the destruction that follows.
                       const EntityHandle h = l.world->Handle(e);
                       l.world->DestroyEntity(e);
                       return h;
                   },
                   false},
        HandleCase{"LastComponentRemoved",
                   [](Level& l) {
                       const Entity e = l.world->NewEntity();
                       l.world->Get<A>(e);
                       const EntityHandle h = l.world->Handle(e);
                       // Removing the last component destroys the entity, with no call to
                       // DestroyEntity. An entity that never had a component stays alive, as the
                       // case further up shows.
                       l.world->Del<A>(e);
                       return h;
                   },
                   false},
        HandleCase{"SlotRecycledByANewEntity",
                   [](Level& l) {
                       const Entity e = l.world->NewEntity();
                       const EntityHandle h = l.world->Handle(e);
                       l.world->DestroyEntity(e);
                       const Entity reused = l.world->NewEntity();
                       // Confirms that the slot really was reused. The handle now points at an
                       // occupied slot, and only the generation tells the old entity from the new
                       // one.
                       EXPECT_EQ(reused.Id, e.Id);
                       return h;
                   },
                   false},
        HandleCase{"WorldDestroyed",
                   [](Level& l) {
                       const EntityHandle h = l.world->Handle(l.world->NewEntity());
                       l.world.reset();
                       // The handle outlives its world, so it has to learn of the loss without
                       // reading the world's freed memory.
                       EXPECT_EQ(h.GetWorld(), nullptr);
                       return h;
                   },
                   false},
        HandleCase{"WorldReplacedByOneWithTheSameEntityValues",
                   [](Level& l) {
                       const Entity e = l.world->NewEntity();
                       const EntityHandle h = l.world->Handle(e);
                       l.world.reset();
                       l.world = std::make_unique<World>();  // likely the same memory and registry slot
                       // Makes sure that the new world holds an equal entity value. Id and
                       // generation both match, so only the identity of the world can make the
                       // handle stale.
                       EXPECT_EQ(l.world->NewEntity(), e);
                       return h;
                   },
                   false},
        HandleCase{"NullHandle", [](Level&) { return EntityHandle{}; }, false}),
    [](const ::testing::TestParamInfo<HandleCase>& info) { return info.param.Name; });

TEST(EntityHandleTest, UnpackWithWorldGivesBothForALiveEntity) {
    World world;
    const Entity entity = world.NewEntity();
    const EntityHandle handle = world.Handle(entity);

    // Starts as null, so the comparison below shows that Unpack filled in the world as well as the
    // entity.
    World* unpackedWorld = nullptr;
    Entity unpacked{};
    ASSERT_TRUE(handle.Unpack(unpackedWorld, unpacked));
    EXPECT_EQ(unpackedWorld, &world);
    EXPECT_EQ(unpacked, entity);
}

TEST(EntityHandleTest, HandlesOfTwoWorldsWithEqualEntitiesDiffer) {
    World first;
    World second;
    const Entity inFirst = first.NewEntity();
    const Entity inSecond = second.NewEntity();
    // The test depends on this: two fresh worlds give their first entity the same value, so the
    // handles below can differ only by world.
    ASSERT_EQ(inFirst, inSecond);

    const EntityHandle handle = first.Handle(inFirst);
    EXPECT_NE(handle, second.Handle(inSecond));
    EXPECT_EQ(handle.GetWorld(), &first);
}

}  // namespace
