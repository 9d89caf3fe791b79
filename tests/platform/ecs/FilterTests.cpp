// Filters outside iteration: include/exclude membership, entry order, stable removal, sharing.

#include "TestComponents.h"
#include "platform/ecs/Filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Engine::Ecs;
using namespace EcsTest;

// Checks filters with no loop running, where a change to an entity's components shows in the
// membership at once. Members copies a filter's iteration order into a vector, so the order tests
// can compare whole lists. The parameterized test binds a filter first, lets a case change one new
// entity, then compares Contains and Count. Further tests cover the order of members, the sharing
// of one core between filters with the same component lists, the error from an unbound filter, and
// access to components through a filter.
template <class F>
std::vector<Entity> Members(F& filter) {
    std::vector<Entity> members;
    for (Entity entity : filter) {
        members.push_back(entity);
    }
    return members;
}

struct MembershipCase {
    std::string Name;
    // Runs after the filter is bound, so it tests how membership follows single changes, not the
    // scan made when a filter is created.
    std::function<void(World&, Entity)> Give;
    bool Member;
};

// Lets GoogleTest print the case name when a test fails.
void PrintTo(const MembershipCase& testCase, std::ostream* out) { *out << testCase.Name; }

class IncludeExcludeTest : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(IncludeExcludeTest, MemberExactlyWhenAllIncludedAndNoExcludedArePresent) {
    World world;
    Filter<Inc<A, B>, Exc<C>> filter(world);
    const Entity entity = world.NewEntity();

    GetParam().Give(world, entity);

    EXPECT_EQ(filter.Contains(entity), GetParam().Member);
    // Contains alone would miss an entity entered twice; the count catches that.
    EXPECT_EQ(filter.Count(), GetParam().Member ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeExcludeTest,
    ::testing::Values(
        MembershipCase{"BothIncluded",
                       [](World& w, Entity e) {
                           w.Get<A>(e);
                           w.Get<B>(e);
                       },
                       true},
        MembershipCase{"OnlyFirstIncluded", [](World& w, Entity e) { w.Get<A>(e); }, false},
        MembershipCase{"OnlySecondIncluded", [](World& w, Entity e) { w.Get<B>(e); }, false},
        MembershipCase{"BothIncludedPlusExcluded",
                       [](World& w, Entity e) {
                           w.Get<A>(e);
                           w.Get<B>(e);
                           // The entity already matches after B, so adding C has to take it out
                           // again.
                           w.Get<C>(e);
                       },
                       false},
        MembershipCase{"BothIncludedPlusUnrelated",
                       [](World& w, Entity e) {
                           w.Get<A>(e);
                           w.Get<B>(e);
                           // Marker is in neither list, so it must not affect membership.
                           w.Get<Marker>(e);
                       },
                       true},
        MembershipCase{"ExcludedAddedThenRemoved",
                       [](World& w, Entity e) {
                           w.Get<A>(e);
                           w.Get<B>(e);
                           w.Get<C>(e);
                           // Removing the excluded component must bring the entity back without
                           // any change to A or B.
                           w.Del<C>(e);
                       },
                       true},
        MembershipCase{"IncludedRemoved",
                       [](World& w, Entity e) {
                           w.Get<A>(e);
                           w.Get<B>(e);
                           // The entity still has A, so it lives on and fails to match just for
                           // want of B.
                           w.Del<B>(e);
                       },
                       false},
        MembershipCase{"Destroyed",
                       [](World& w, Entity e) {
                           w.Get<A>(e);
                           w.Get<B>(e);
                           // Contains is then asked about a handle whose entity is gone, and must
                           // answer false.
                           w.DestroyEntity(e);
                       },
                       false}),
    [](const ::testing::TestParamInfo<MembershipCase>& info) { return info.param.Name; });

TEST(FilterOrderTest, MembersComeInTheOrderTheyCameToMatchNotInIdOrder) {
    World world;
    Filter<Inc<A, B>> filter(world);
    std::vector<Entity> entities;
    for (int i = 0; i < 4; ++i) {
        entities.push_back(world.NewEntity());
        // With A alone nothing matches yet. The order is decided below, where B arrives for
        // entities 2, 0, 3 and 1.
        world.Get<A>(entities.back());
    }

    for (int index : {2, 0, 3, 1}) {
        world.Get<B>(entities[static_cast<std::size_t>(index)]);
    }

    EXPECT_EQ(Members(filter), (std::vector<Entity>{entities[2], entities[0], entities[3], entities[1]}));
}

TEST(FilterOrderTest, RemovalIsStableAndAReturningEntityGoesToTheEnd) {
    World world;
    Filter<Inc<A>, Exc<C>> filter(world);
    std::vector<Entity> e;
    for (int i = 0; i < 5; ++i) {
        e.push_back(world.NewEntity());
        world.Get<A>(e.back());
    }

    world.Get<C>(e[1]);  // swap-with-last would put e[4] in e[1]'s place
    EXPECT_EQ(Members(filter), (std::vector<Entity>{e[0], e[2], e[3], e[4]}));

    // The list is e0, e2, e3, e4 here. Removing C appends e1, then destroying e3 closes its gap
    // without moving the others, which gives e0, e2, e4, e1.
    world.Del<C>(e[1]);
    world.DestroyEntity(e[3]);
    EXPECT_EQ(Members(filter), (std::vector<Entity>{e[0], e[2], e[4], e[1]}));
    EXPECT_EQ(filter.Count(), 4u);
}

TEST(FilterOrderTest, AFilterMadeLateTakesExistingMatchesInIdOrder) {
    World world;
    std::vector<Entity> e;
    for (int i = 0; i < 4; ++i) {
        e.push_back(world.NewEntity());
    }
    // A is given in the order 3, 1, 2 so that id order and the order of matching differ. The
    // filter does not exist yet and can't have seen that order, so e1 comes before e3; e2 drops
    // out because of C, and e0 has no component.
    for (int index : {3, 1, 2}) {
        world.Get<A>(e[static_cast<std::size_t>(index)]);
    }
    world.Get<C>(e[2]);

    Filter<Inc<A>, Exc<C>> filter(world);

    EXPECT_EQ(Members(filter), (std::vector<Entity>{e[1], e[3]}));
}

TEST(FilterTest, FiltersWithTheSameListsShareOneMembership) {
    World world;
    Filter<Inc<A, B>, Exc<C>> first(world);
    // The order of types within Inc makes no difference; the same set leads to the same core.
    Filter<Inc<B, A>, Exc<C>> reordered(world);
    // Leaving out Exc<C> makes a different condition, so this filter needs a membership of its
    // own.
    Filter<Inc<A, B>> withoutExclude(world);

    EXPECT_EQ(&first.Core(), &reordered.Core());
    EXPECT_NE(&first.Core(), &withoutExclude.Core());
}

TEST(FilterTest, UsingAFilterFieldThatWasNeverBoundThrows) {
    Filter<Inc<A>> unbound;  // not inside a SystemList, so nothing will bind it

    // Asking IsBound is allowed on an unbound filter, while iterating or counting throws.
    EXPECT_FALSE(unbound.IsBound());
    EXPECT_THROW(static_cast<void>(unbound.begin()), std::logic_error);
    EXPECT_THROW(static_cast<void>(unbound.Count()), std::logic_error);
}

TEST(FilterTest, GetThroughTheFilterIsGetOrAddOnItsWorld) {
    World world;
    Filter<Inc<A>> filter(world);
    const Entity entity = world.NewEntity();
    world.Get<A>(entity).Value = 4;

    for (Entity member : filter) {
        filter.Get<A>(member).Value += 1;
        // Health is not in the filter's list, so this adds it to the member during the loop
        // without changing the membership.
        filter.Get<Health>(member);
    }

    EXPECT_EQ(world.Get<A>(entity).Value, 5);
    EXPECT_TRUE(world.Has<Health>(entity));
}

}  // namespace
