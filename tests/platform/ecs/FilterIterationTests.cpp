// Changes made while a filter is iterated: what the running loop visits and what the next one sees.
//
// Fixture: four members e0..e3 (A and B each) of Filter<Inc<A, B>, Exc<C>>, plus outsiders.
// Each case changes the world while the loop visits e1 ("current"); e0 is earlier, e2 later.

#include "TestComponents.h"
#include "platform/ecs/Filter.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Engine::Ecs;
using namespace EcsTest;

using MemberFilter = Filter<Inc<A, B>, Exc<C>>;

// Checks that a loop over a filter keeps visiting the membership it started with, apart from
// entities that no longer exist, and that changes settle when the outermost loop ends by
// completion, break or exception. Scene pairs a world and a filter with a name for each entity, so
// visits can be compared as lists of strings. The parameterized test loops twice over one Scene:
// the first pass applies a case's change at e1, the second shows the settled membership. The plain
// tests cover what such lists can't show, such as component storage, nesting and references to
// removed components.
class Scene {
public:
    // The filter is bound before any entity exists, so the members join one by one in the order e0
    // to e3. Each outsider misses by one component: outsiderExcluded matches briefly, until it
    // gets C, and outsiderNoB lacks B.
    Scene() : filter(world) {
        for (const char* name : {"e0", "e1", "e2", "e3"}) {
            Make(name, true, true, false);
        }
        Make("outsiderExcluded", true, true, true);  // A, B and C
        Make("outsiderNoB", true, false, false);     // A only
    }

    // World::Get adds a missing component, so the call alone attaches it. Reusing a name would
    // redirect it to the newer entity, and NameOf would no longer find the older one.
    Entity Make(const std::string& name, bool a, bool b, bool c) {
        const Entity entity = world.NewEntity();
        if (a) {
            world.Get<A>(entity);
        }
        if (b) {
            world.Get<B>(entity);
        }
        if (c) {
            world.Get<C>(entity);
        }
        names[name] = entity;
        return entity;
    }

    // An unknown name throws std::out_of_range here, so a misspelt case fails instead of working
    // on a default entity.
    Entity operator[](const std::string& name) const { return names.at(name); }

    // Names of destroyed entities stay in the map. When e2's id is recycled, "e2" and "reused"
    // hold the same Id and "e2" is compared first, so the right name depends on == telling the two
    // handles apart.
    std::string NameOf(Entity entity) const {
        for (const auto& [name, value] : names) {
            if (value == entity) {
                return name;
            }
        }
        return "unknown(" + std::to_string(entity.Id) + ")";
    }

    std::vector<std::string> Iterate(const std::function<void(Scene&, Entity)>& onVisit) {
        std::vector<std::string> visited;
        for (Entity entity : filter) {
            // A non-fatal check is required because ASSERT_TRUE does not compile in a function
            // that returns a value.
            EXPECT_TRUE(world.IsAlive(entity)) << "visited a destroyed entity";
            // Recorded before the callback, so an entity that onVisit destroys still counts as
            // visited.
            visited.push_back(NameOf(entity));
            onVisit(*this, entity);
        }
        return visited;
    }

    // Must be declared before filter: members are initialized in this order, and filter's
    // initializer uses world.
    World world;
    MemberFilter filter;
    std::map<std::string, Entity> names;
};

struct ChangeCase {
    std::string Name;
    /// Runs once, while the loop visits e1.
    std::function<void(Scene&)> Change;
    // Complete list for the loop in which Change runs, including e0 and e1, which are recorded
    // before the change happens.
    std::vector<std::string> VisitedNow;
    // Complete list for the following loop; its size is also the expected Count().
    std::vector<std::string> VisitedNext;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const ChangeCase& testCase, std::ostream* out) { *out << testCase.Name; }

class ChangeDuringIterationTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeDuringIterationTest, RunningLoopKeepsItsMembershipAndTheNextLoopSeesTheChange) {
    Scene scene;
    const Entity current = scene["e1"];

    const std::vector<std::string> now = scene.Iterate([&](Scene& s, Entity visited) {
        if (visited == current) {
            GetParam().Change(s);
        }
    });
    // The empty callback changes nothing, so this pass shows just what the first loop left behind.
    const std::vector<std::string> next = scene.Iterate([](Scene&, Entity) {});

    EXPECT_EQ(now, GetParam().VisitedNow);
    EXPECT_EQ(next, GetParam().VisitedNext);
    EXPECT_EQ(scene.filter.Count(), GetParam().VisitedNext.size());
}

using V = std::vector<std::string>;
const V kAll{"e0", "e1", "e2", "e3"};

// A member that stops matching is still visited as long as it exists; one that is destroyed before
// its turn is skipped. New matches wait for the next loop and go to the end. For example, giving
// e2 the excluded C at e1 yields all four names now and e0, e1, e3 next, while destroying e2
// yields e0, e1, e3 both times.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeDuringIterationTest,
    ::testing::Values(
        ChangeCase{"AddExcludedToCurrent", [](Scene& s) { s.world.Get<C>(s["e1"]); }, kAll, V{"e0", "e2", "e3"}},
        ChangeCase{"AddExcludedToLater", [](Scene& s) { s.world.Get<C>(s["e2"]); }, kAll, V{"e0", "e1", "e3"}},
        ChangeCase{"AddExcludedToEarlier", [](Scene& s) { s.world.Get<C>(s["e0"]); }, kAll, V{"e1", "e2", "e3"}},
        ChangeCase{"RemoveIncludedFromCurrent", [](Scene& s) { s.world.Del<A>(s["e1"]); }, kAll,
                   V{"e0", "e2", "e3"}},
        ChangeCase{"RemoveIncludedFromLater", [](Scene& s) { s.world.Del<A>(s["e2"]); }, kAll, V{"e0", "e1", "e3"}},
        ChangeCase{"RemoveExcludedFromOutsider", [](Scene& s) { s.world.Del<C>(s["outsiderExcluded"]); }, kAll,
                   V{"e0", "e1", "e2", "e3", "outsiderExcluded"}},
        ChangeCase{"AddIncludedToOutsider", [](Scene& s) { s.world.Get<B>(s["outsiderNoB"]); }, kAll,
                   V{"e0", "e1", "e2", "e3", "outsiderNoB"}},
        ChangeCase{"CreateMatchingEntity", [](Scene& s) { s.Make("created", true, true, false); }, kAll,
                   V{"e0", "e1", "e2", "e3", "created"}},
        ChangeCase{"CreateTwoInOrder",
                   [](Scene& s) {
                       // Two pending joins check that the deferred changes are applied in the
                       // order they were made.
                       s.Make("firstMade", true, true, false);
                       s.Make("secondMade", true, true, false);
                   },
                   kAll, V{"e0", "e1", "e2", "e3", "firstMade", "secondMade"}},
        ChangeCase{"DestroyCurrent", [](Scene& s) { s.world.DestroyEntity(s["e1"]); }, kAll, V{"e0", "e2", "e3"}},
        ChangeCase{"DestroyEarlier", [](Scene& s) { s.world.DestroyEntity(s["e0"]); }, kAll, V{"e1", "e2", "e3"}},
        ChangeCase{"DestroyLater", [](Scene& s) { s.world.DestroyEntity(s["e2"]); }, V{"e0", "e1", "e3"},
                   V{"e0", "e1", "e3"}},
        ChangeCase{"LaterLosesItsLastComponents",
                   [](Scene& s) {
                       // A and B are all that e2 has, so the second Del ends the entity and the
                       // running loop must skip it, just as after DestroyEntity.
                       s.world.Del<A>(s["e2"]);
                       s.world.Del<B>(s["e2"]);
                   },
                   V{"e0", "e1", "e3"}, V{"e0", "e1", "e3"}},
        ChangeCase{"DestroyLaterAndReuseItsIdForAMatchingEntity",
                   [](Scene& s) {
                       const Entity old = s["e2"];
                       s.world.DestroyEntity(old);
                       // The new entity matches and has e2's old id, yet the running loop must not
                       // visit it in e2's place. It shows up in the next loop, at the end.
                       const Entity reused = s.Make("reused", true, true, false);
                       EXPECT_EQ(reused.Id, old.Id) << "the case needs the id to be recycled";
                   },
                   V{"e0", "e1", "e3"}, V{"e0", "e1", "e3", "reused"}},
        ChangeCase{"ExcludedAddedAndRemovedOnLaterKeepsItsPlace",
                   [](Scene& s) {
                       // The two changes cancel out before the loop ends, so e2 keeps its place.
                       // With no loop running, the same pair would move it to the end.
                       s.world.Get<C>(s["e2"]);
                       s.world.Del<C>(s["e2"]);
                   },
                   kAll, kAll},
        ChangeCase{"IncludedRemovedAndAddedBackOnEarlierKeepsItsPlace",
                   [](Scene& s) {
                       // The same for a member already visited. e0 keeps A throughout, so it does
                       // not cease to exist in between.
                       s.world.Del<B>(s["e0"]);
                       s.world.Get<B>(s["e0"]);
                   },
                   kAll, kAll}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.Name; });

TEST(FilterIterationTest, LaterMemberThatLostAnIncludedComponentIsVisitedWithoutIt) {
    Scene scene;
    // Starts as true so that the test also fails if e2 is not visited at all.
    bool sawA = true;

    scene.Iterate([&](Scene& s, Entity visited) {
        if (visited == s["e1"]) {
            s.world.Del<A>(s["e2"]);
        }
        if (visited == s["e2"]) {
            sawA = s.world.Has<A>(visited);
        }
    });

    EXPECT_FALSE(sawA);  // storage changed at once; only the membership waited
    EXPECT_TRUE(scene.world.IsAlive(scene["e2"]));
}

TEST(FilterIterationTest, NestedLoopsShareTheFrozenMembershipUntilTheOuterOneEnds) {
    Scene scene;
    std::vector<std::string> innerVisits;
    std::size_t countAfterInner = 0;

    for (Entity outer : scene.filter) {
        if (outer == scene["e0"]) {
            for (Entity inner : scene.filter) {
                innerVisits.push_back(scene.NameOf(inner));
                // C is excluded, so all four entities stop matching during the inner loop, yet it
                // must still reach e3.
                scene.world.Get<C>(inner);  // every member leaves...
            }
            // Read after the inner loop has ended but inside the outer one, which is the moment
            // when a wrongly early update would show.
            countAfterInner = scene.filter.Count();
        }
    }

    EXPECT_EQ(innerVisits, kAll);
    EXPECT_EQ(countAfterInner, 4u);  // ...but not while the outer loop still runs
    EXPECT_EQ(scene.filter.Count(), 0u);
}

TEST(FilterIterationTest, BreakingOutOfALoopEndsItSoChangesApplyAtOnceAgain) {
    Scene scene;
    // Leaving by break runs no code but destructors, so the end of the loop has to be noticed
    // there.
    for (Entity entity : scene.filter) {
        static_cast<void>(entity);
        break;
    }
    ASSERT_FALSE(scene.filter.Core().IsIterating());

    // With no loop running, this takes effect immediately and the count drops from 4 to 3.
    scene.world.Get<C>(scene["e3"]);

    EXPECT_FALSE(scene.filter.Contains(scene["e3"]));
    EXPECT_EQ(scene.filter.Count(), 3u);
}

TEST(FilterIterationTest, AnExceptionOutOfTheLoopAppliesTheDeferredChanges) {
    Scene scene;
    EXPECT_THROW(
        {
            for (Entity entity : scene.filter) {
                // One change is pending when the exception leaves the loop: e0, the first member
                // visited, has gained C. Stack unwinding has to apply it, which leaves 3 members.
                scene.world.Get<C>(entity);
                throw std::runtime_error("system failed");
            }
        },
        std::runtime_error);

    EXPECT_FALSE(scene.filter.Core().IsIterating());
    EXPECT_FALSE(scene.filter.Contains(scene["e0"]));
    EXPECT_EQ(scene.filter.Count(), 3u);
}

TEST(FilterIterationTest, ManyJoinsDuringALoopPastTheFilterCapacityAreAllAppliedAfterIt) {
    World world(WorldConfig{4, 2});
    Filter<Inc<A>> filter(world);
    const Entity seed = world.NewEntity();
    world.Get<A>(seed);
    std::vector<Entity> made;

    for (Entity entity : filter) {
        static_cast<void>(entity);
        // The outer body runs once, for seed. If the loop also visited new members, each would
        // create 500 more and it would not end.
        for (int i = 0; i < 500; ++i) {
            made.push_back(world.NewEntity());
            world.Get<A>(made.back()).Value = i;
        }
    }

    // The next loop must give seed first and then the 500 new entities in creation order, with
    // none lost or repeated.
    std::vector<Entity> expected{seed};
    expected.insert(expected.end(), made.begin(), made.end());
    std::vector<Entity> next;
    for (Entity entity : filter) {
        next.push_back(entity);
    }
    EXPECT_EQ(next, expected);
}

TEST(FilterIterationTest, AReferenceToARemovedComponentReadsTheDefaultNotFreedMemory) {
    Scene scene;
    // This reference is deliberately held while the component it refers to is removed.
    A& later = scene.world.Get<A>(scene["e2"]);
    later.Value = 77;
    // Three outcomes stay distinct: -1 means the read did not happen, 77 that the old value
    // survived, and 0 that the component was reset to its default.
    int readAfterDestroy = -1;

    scene.Iterate([&](Scene& s, Entity visited) {
        if (visited == s["e1"]) {
            s.world.DestroyEntity(s["e2"]);
            readAfterDestroy = later.Value;  // the sanitizer build would flag a freed read here
        }
    });

    EXPECT_EQ(readAfterDestroy, 0);
}

}  // namespace
