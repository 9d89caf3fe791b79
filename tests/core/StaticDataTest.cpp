/*
 * Checks the random choice of a skin not yet received, the validation of the static data, the
 * default values of shared data objects and the text form of a state. The random choice is tested
 * by drawing many times and comparing the set of results with the set allowed, which catches both
 * a forbidden position and one that never comes up.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/CharacterView.h"
#include "core/RouteDescription.h"
#include "core/RuntimeData.h"
#include "core/StaticData.h"
#include "menus/UI.h"
#include "obstacles/final/FinalStage.h"
#include "platform/engine/Random.h"

namespace {

using Pellwick::StaticData;

struct GetFreeCase {
    int skins;
    std::vector<std::int32_t> received;
    bool found;
    std::set<std::int32_t> allowed;  // every value that may come out; all of them must, over many draws
};

TEST(StaticDataGetFree, PicksOnlyPositionsNotReceivedAndEachOfThem) {
    const GetFreeCase cases[] = {
        {5, {0, 1, 2, 3, 4}, false, {-1}},
        {5, {0, 2}, true, {1, 3, 4}},
        {0, {}, false, {-1}},
        {3, {7, 9}, true, {0, 1, 2}},        // indices beyond the collection change nothing
        {3, {0, 1, 2, 9}, false, {-1}},
        {4, {}, true, {0, 1, 2, 3}},
    };
    // A fixed seed makes the draws the same in each run, so a failure can be repeated.
    Engine::Random::Seed(7);
    for (const GetFreeCase& c : cases) {
        const std::vector<int> collection(static_cast<std::size_t>(c.skins), 0);
        std::set<std::int32_t> seen;
        // With at most four free positions, 300 even draws practically cannot miss one.
        for (int draw = 0; draw < 300; ++draw) {
            // 12345 is in no allowed set, so the check below also proves that GetFree writes its
            // output when it returns false; the value must then be -1.
            std::int32_t i = 12345;
            EXPECT_EQ(StaticData::GetFree(collection, c.received, i), c.found) << "skins " << c.skins;
            EXPECT_TRUE(c.allowed.count(i)) << "skins " << c.skins << " gave " << i;
            seen.insert(i);
        }
        EXPECT_EQ(seen, c.allowed) << "skins " << c.skins << ": a free position never came up";
    }
}

TEST(StaticDataValidate, AnEmptySceneListIsAContentError) {
    StaticData data;
    EXPECT_NE(data.Validate().find("/Scenes"), std::string::npos);
    data.Scenes = {"Level01"};
    // Still no skin to spawn.
    EXPECT_NE(data.Validate().find("/Characters"), std::string::npos);
}

TEST(SharedData, FreshValuesAreTheDocumentedOnes) {
    const Pellwick::RuntimeData runtime;
    EXPECT_EQ(runtime.State, Pellwick::State::None);
    EXPECT_FALSE(runtime.StartTouch.has_value());
    EXPECT_FALSE(runtime.Player);
    const Pellwick::RouteDescription route;
    EXPECT_EQ(route.Width, 2.0f);
    const StaticData data;
    EXPECT_EQ(data.StartSpeed, 10.0f);
    EXPECT_EQ(data.ControlPercent, 0.8f);
    EXPECT_EQ(data.UnlockPrice, 300);
    EXPECT_EQ(data.StartBiggerBonus, 100);
}

TEST(StateText, NamesTheValueOrGivesTheNumber) {
    EXPECT_EQ(Pellwick::ToString(Pellwick::State::Playing), "Playing");
    EXPECT_EQ(Pellwick::ToString(Pellwick::State::Lose), "Lose");
    EXPECT_EQ(Pellwick::ToString(static_cast<Pellwick::State>(7)), "7");
    EXPECT_EQ(Pellwick::ToString(static_cast<Pellwick::State>(-1)), "-1");
}

}  // namespace
