/*
 * Checks how a level number is turned into a scene to load and how state changes are requested.
 * The level number is wrapped over the scene list, and the chosen scene is then read back from the
 * runtime as a pending load. The loading tests first register preferences and static data as
 * services, because LoadLevel is not given them as arguments.
 */
#include <gtest/gtest.h>

#include "core/Helper.h"
#include "core/StaticData.h"
#include "core/progress/Progress.h"
#include "game/GameFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Service.h"
#include "platform/prefs/Preferences.h"

namespace {

namespace Helper = Pellwick::Helper;

TEST(HelperSceneIndex, WrapsAndNeverGoesNegative) {
    struct Case {
        std::int32_t level, count, index;
    };
    // C++ gives -6 % 5 = -1, so a negative remainder has to be lifted by the count: -1 + 5 = 4. A
    // count of 0 gives -1, which is no valid index.
    const Case cases[] = {{0, 5, 0}, {4, 5, 4}, {7, 5, 2}, {-1, 5, 4}, {-5, 5, 0}, {-6, 5, 4}, {12, 1, 0}, {3, 0, -1}};
    for (const Case& c : cases) EXPECT_EQ(Helper::SceneIndex(c.level, c.count), c.index) << c.level << " of " << c.count;
}

class HelperLoadLevel : public ::testing::Test {
protected:
    void SetUp() override {
        CoreTest::ResetProcessState();
        Engine::Service<Engine::Preferences>::Set(&prefs);
        Engine::Service<Pellwick::StaticData>::Set(&data);
    }
    // Runs before the members are destroyed, so the reset happens while prefs and data still
    // exist.
    void TearDown() override { CoreTest::ResetProcessState(); }

    CoreTest::TempDirectory dir{"helper"};
    // Needs dir to be declared first, as members are initialised in order of declaration.
    Engine::Preferences prefs{dir.Path()};
    Pellwick::StaticData data;
    Engine::Runtime runtime;
};

TEST_F(HelperLoadLevel, LoadsTheSceneOfTheCurrentLevelModuloTheList) {
    data.Scenes = {"A", "B", "C", "D", "E"};
    const std::pair<std::int32_t, const char*> cases[] = {{0, "A"}, {4, "E"}, {7, "C"}, {-1, "E"}};
    for (const auto& [level, scene] : cases) {
        Pellwick::Progress::SetCurrentLevel(level);
        Helper::LoadLevel(false);
        EXPECT_EQ(runtime.PendingSceneLoad(), scene) << "level " << level;
    }
}

TEST_F(HelperLoadLevel, AnEmptySceneListLoadsNothingAndSaysWhy) {
    Engine::Log::Capture log;
    Helper::LoadLevel(true);
    EXPECT_TRUE(runtime.PendingSceneLoad().empty());
    EXPECT_TRUE(log.Contains("StaticData.Scenes is empty"));
}

TEST(HelperChangeState, MakesOneEventEntityPerRequest) {
    Engine::Ecs::World world;
    Helper::ChangeState(world, Pellwick::State::Playing);
    Helper::ChangeState(world, Pellwick::State::Win);
    EXPECT_EQ(world.EntityCount(), 2u);
    EXPECT_EQ(world.Count<Pellwick::ChangeStateEvent>(), 2u);
}

}  // namespace
