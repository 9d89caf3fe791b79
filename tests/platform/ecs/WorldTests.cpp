// Entities and components of one world: get-or-add, delete, destroy-on-last-delete, recycling.

#include "TestComponents.h"
#include "platform/ecs/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Engine::Ecs;
using namespace EcsTest;

TEST(WorldTest, TwoProducersInOneFrameWriteOneRecord) {
    World world;
    const Entity runner = world.NewEntity();

    // Get returns a reference to the stored record, so each statement writes straight into the
    // world without a separate set call.
    world.Get<Score>(runner).FromGates = 3;  // first producer adds it
    world.Get<Score>(runner).FromDoors = -1;  // second producer finds it

    // One record holds both fields. If the second Get had put a new record in place of the first,
    // FromGates would read 0 below instead of 3.
    EXPECT_EQ(world.Count<Score>(), 1u);
    EXPECT_EQ(world.ComponentCount(runner), 1u);
    EXPECT_EQ(world.Get<Score>(runner).FromGates, 3);
    EXPECT_EQ(world.Get<Score>(runner).FromDoors, -1);
}

TEST(WorldTest, GetAddsAMissingComponentWithItsDefaultValue) {
    World world;
    const Entity entity = world.NewEntity();
    // Checked first, because Get adds what it doesn't find and would hide a component that was
    // already there.
    ASSERT_FALSE(world.Has<Health>(entity));

    // The 100 comes from the initializer in Health. A record that was only filled with zeros would
    // read 0 here.
    EXPECT_EQ(world.Get<Health>(entity).Value, 100);
    EXPECT_TRUE(world.Has<Health>(entity));
}

// One row of the table below: how the entity gets its components, how they are taken away, and
// whether it should survive that.
struct LastDeleteCase {
    std::string Name;
    std::function<void(World&, Entity)> Give;
    std::function<void(World&, Entity)> Remove;
    // Also settles the expected entity count, since each case has just one entity in its world: 1
    // if it survives, 0 if not.
    bool AliveAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const LastDeleteCase& testCase, std::ostream* out) { *out << testCase.Name; }

class DestroyOnLastDeleteTest : public ::testing::TestWithParam<LastDeleteCase> {};

TEST_P(DestroyOnLastDeleteTest, EntityLivesWhileItHoldsAComponent) {
    const LastDeleteCase& testCase = GetParam();
    World world;
    const Entity entity = world.NewEntity();
    testCase.Give(world, entity);

    testCase.Remove(world, entity);

    // What destroys an entity is the removal of its last component, not the lack of components.
    // The NothingEverAdded row shows it: Del finds no A to remove and the entity stays alive.
    EXPECT_EQ(world.IsAlive(entity), testCase.AliveAfter);
    EXPECT_EQ(world.EntityCount(), testCase.AliveAfter ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyOnLastDeleteTest,
    ::testing::Values(
        LastDeleteCase{"OnlyComponentRemoved", [](World& w, Entity e) { w.Get<A>(e); },
                       [](World& w, Entity e) { w.Del<A>(e); }, false},
        LastDeleteCase{"OneOfTwoRemoved",
                       [](World& w, Entity e) {
                           // Removing A later leaves B behind, so the entity keeps one component
                           // and lives.
                           w.Get<A>(e);
                           w.Get<B>(e);
                       },
                       [](World& w, Entity e) { w.Del<A>(e); }, true},
        LastDeleteCase{"BothRemovedInTurn",
                       [](World& w, Entity e) {
                           w.Get<A>(e);
                           w.Get<B>(e);
                       },
                       [](World& w, Entity e) {
                           // After this call A still holds the entity alive; the next Del takes
                           // the last component and destroys it.
                           w.Del<B>(e);
                           w.Del<A>(e);
                       },
                       false},
        LastDeleteCase{"MarkerRemoved", [](World& w, Entity e) { w.Get<Marker>(e); },
                       [](World& w, Entity e) { w.Del<Marker>(e); }, false},
        LastDeleteCase{"AbsentComponentRemoved", [](World& w, Entity e) { w.Get<A>(e); },
                       [](World& w, Entity e) { w.Del<B>(e); }, true},
        LastDeleteCase{"NothingEverAdded", [](World&, Entity) {}, [](World& w, Entity e) { w.Del<A>(e); }, true},
        LastDeleteCase{"RemoveAllOfItsOnlyType", [](World& w, Entity e) { w.Get<A>(e); },
                       [](World& w, Entity) { w.RemoveAll<A>(); }, false},
        LastDeleteCase{"RemoveAllOfOneOfTwoTypes",
                       [](World& w, Entity e) {
                           // The removal in this row ignores its entity argument and clears A from
                           // the whole world. B is what keeps the entity alive.
                           w.Get<A>(e);
                           w.Get<B>(e);
                       },
                       [](World& w, Entity) { w.RemoveAll<A>(); }, true}),
    [](const ::testing::TestParamInfo<LastDeleteCase>& info) { return info.param.Name; });

TEST(WorldTest, DestroyEntityRemovesEveryComponentAndARecycledSlotStartsClean) {
    World world;
    const Entity first = world.NewEntity();
    // Both values differ from the defaults (0 and 100), so data left over in the slot would show
    // up in the last two checks.
    world.Get<A>(first).Value = 7;
    world.Get<Health>(first).Value = 3;

    world.DestroyEntity(first);
    const Entity second = world.NewEntity();

    ASSERT_EQ(second.Id, first.Id);  // the slot is reused...
    // With equal ids, the generation is all that tells the old handle from the new one.
    EXPECT_NE(second.Generation, first.Generation);
    EXPECT_FALSE(world.IsAlive(first));
    EXPECT_EQ(world.Count<A>(), 0u);
    EXPECT_EQ(world.Count<Health>(), 0u);
    // Has must be asked before the Get calls below, which add the components and would make it
    // true.
    EXPECT_FALSE(world.Has<A>(second));  // ...without the old entity's components
    EXPECT_EQ(world.Get<A>(second).Value, 0);
    EXPECT_EQ(world.Get<Health>(second).Value, 100);
}

TEST(WorldTest, OperationsThroughAStaleEntityNeverReachTheEntityThatReusedItsSlot) {
    World world;
    const Entity stale = world.NewEntity();
    world.Get<A>(stale);
    world.DestroyEntity(stale);
    const Entity fresh = world.NewEntity();
    ASSERT_EQ(fresh.Id, stale.Id);
    // Not the default 0: if a stale Del had removed this record, a later Get would add a new one
    // and read 0 instead of 5.
    world.Get<A>(fresh).Value = 5;

    // Both calls are expected to do nothing and not to throw, unlike Get on a dead entity.
    world.Del<A>(stale);
    world.DestroyEntity(stale);

    EXPECT_TRUE(world.IsAlive(fresh));
    EXPECT_FALSE(world.Has<A>(stale));
    // An assertion, as the Get after it would otherwise quietly add a missing component.
    ASSERT_TRUE(world.Has<A>(fresh));
    EXPECT_EQ(world.Get<A>(fresh).Value, 5);
}

TEST(WorldTest, GetOnADeadEntityThrowsNamingTheComponent) {
    World world;
    const Entity entity = world.NewEntity();
    world.DestroyEntity(entity);

    try {
        world.Get<Health>(entity);
        // Reached only if Get returns normally. FAIL is fatal and leaves the test here.
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Get<EcsTest::Health>"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("dead entity"));
    }
    // The refused Get must not leave a record behind that belongs to no living entity.
    EXPECT_EQ(world.Count<Health>(), 0u);
}

TEST(WorldTest, AddGivesTheValueAndRefusesASecondComponentOfTheSameType) {
    World world;
    const Entity entity = world.NewEntity();

    world.Add<A>(entity, A{42});

    EXPECT_EQ(world.Get<A>(entity).Value, 42);
    // Unlike Get, a second Add is an error. The value stays 42 and doesn't become 1, so the
    // refusal comes before anything is written.
    EXPECT_THROW(world.Add<A>(entity, A{1}), std::logic_error);
    EXPECT_EQ(world.Get<A>(entity).Value, 42);
    EXPECT_EQ(world.ComponentCount(entity), 1u);
}

TEST(WorldTest, RemoveAllClearsOneTypeAndDestroysOnlyEntitiesLeftEmpty) {
    World world;
    // The three entities cover the three outcomes: holding only the cleared type, holding another
    // type as well, and not holding it at all.
    const Entity eventOnly = world.NewEntity();
    world.Get<Marker>(eventOnly);
    const Entity character = world.NewEntity();
    world.Get<Marker>(character);
    world.Get<A>(character).Value = 9;
    const Entity bystander = world.NewEntity();
    world.Get<B>(bystander);

    world.RemoveAll<Marker>();

    EXPECT_EQ(world.Count<Marker>(), 0u);
    EXPECT_FALSE(world.IsAlive(eventOnly));
    ASSERT_TRUE(world.IsAlive(character));
    EXPECT_EQ(world.Get<A>(character).Value, 9);
    EXPECT_TRUE(world.IsAlive(bystander));
    // Three entities less the one that held only a Marker.
    EXPECT_EQ(world.EntityCount(), 2u);
}

TEST(WorldTest, ComponentReferencesStayPutWhenOthersAreRemovedOrTheWorldGrows) {
    // Starts small so that the loop below forces the storage to grow many times over.
    World world(WorldConfig{4, 4});
    const Entity first = world.NewEntity();
    const Entity second = world.NewEntity();
    world.Get<A>(first).Value = 1;
    // Held across the removal and all the growth that follows, then compared by address as well as
    // by value.
    A& kept = world.Get<A>(second);
    kept.Value = 2;

    world.Del<A>(first);  // a compacting store would move `second`'s value here
    std::vector<Entity> many;
    for (int i = 0; i < 1000; ++i) {  // far past the initial capacity of 4
        many.push_back(world.NewEntity());
        world.Get<A>(many.back()).Value = 10 + i;
    }

    EXPECT_EQ(&world.Get<A>(second), &kept);
    EXPECT_EQ(kept.Value, 2);
    // The values run from 10 to 1009, all different and none equal to the 1 or 2 used above, so a
    // record mixed up with another would be noticed.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(world.Get<A>(many[static_cast<std::size_t>(i)]).Value, 10 + i);
    }
}

}  // namespace
