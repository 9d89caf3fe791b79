// The gameplay pipeline the root assembles, checked entry by entry by name: a new system is one
// more line here at its place, and nothing else shifts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Components.h"
#include "game/ChangeStateSystem.h"
#include "game/Game.h"
#include "game/InitializeSystem.h"
#include "game/SpawnCharacterSystem.h"
#include "obstacles/collectables/TakeCollectableSystem.h"
#include "obstacles/collectables/TakeSystem.h"
#include "obstacles/doors/ChangeHeadSystem.h"
#include "obstacles/final/StartMeasureHeadSystem.h"
#include "obstacles/gates/MathObstacleAnalyzeRaycastSystem.h"
#include "obstacles/hats/HatFlySystem.h"
#include "obstacles/hats/SyncHatPositionSystem.h"
#include "obstacles/saws/SplitingSystem.h"
#include "platform/ecs/SystemList.h"
#include "platform/ecs/World.h"
#include "running/AngleCalculationSystem.h"
#include "running/DeathSystem.h"
#include "running/JumpSystem.h"
#include "running/MoveToSystem.h"
#include "running/RaycastCharacterSystem.h"
#include "running/SplineMoveSystem.h"
#include "running/SplineXControlSystem.h"
#include "running/StartRunInputSystem.h"

namespace {

using Engine::Ecs::TypeName;

// Has the game fill a system list over an empty world and compares the entries, in order, with a
// written list. No system is run, so no scene or services are needed. The order carries behaviour:
// a system sees what earlier entries did in the same frame, and what later ones did only in the
// next.
TEST(SystemOrder, TheGamesPipelineRunsItsEntriesInThisOrder) {
    Engine::Ecs::World world;
    Engine::Ecs::SystemList list(world);
    Pellwick::Game::AddSystems(list);

    // An entry is either a system or the removal of a component type, and the flag tells which.
    struct Entry {
        std::string_view name;
        bool removal;
    };
    // Some places matter to other tests. ChangeHeadSystem before DeathSystem lets a runner brought
    // to zero die in the same frame, and ChangeStateSystem ahead of both delays the loss by one.
    // RaycastInfo is removed last, so the systems before it can still read the frame's hits.
    const std::vector<Entry> expected = {
        {TypeName<Pellwick::EndTouchEvent>(), true},
        {TypeName<Pellwick::InitializeSystem>(), false},
        {TypeName<Pellwick::SpawnCharacterSystem>(), false},
        {TypeName<Pellwick::ChangeStateSystem>(), false},
        {TypeName<Pellwick::StartRunInputSystem>(), false},
        {TypeName<Pellwick::AngleCalculationSystem>(), false},
        {TypeName<Pellwick::RaycastCharacterSystem>(), false},
        {TypeName<Pellwick::TakeCollectableSystem>(), false},
        {TypeName<Pellwick::MoveToSystem>(), false},
        {TypeName<Pellwick::TakeSystem>(), false},
        {TypeName<Pellwick::SplitingSystem>(), false},
        {TypeName<Pellwick::SyncHatPositionSystem>(), false},
        {TypeName<Pellwick::HatFlySystem>(), false},
        {TypeName<Pellwick::JumpSystem>(), false},
        {TypeName<Pellwick::SplineXControlSystem>(), false},
        {TypeName<Pellwick::SplineMoveSystem>(), false},
        {TypeName<Pellwick::StartMeasureHeadSystem>(), false},
        {TypeName<Pellwick::MathObstacleAnalyzeRaycastSystem>(), false},
        {TypeName<Pellwick::ChangeHeadSystem>(), false},
        {TypeName<Pellwick::DeathSystem>(), false},
        {TypeName<Pellwick::RaycastInfo>(), true},
    };
    // Both sides become plain strings, so a mismatch prints readable names. The suffix keeps a
    // removal from matching a system entry with the same type name.
    std::vector<std::string> actual;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        actual.push_back(std::string(list.EntryName(i)) + (list.IsRemoval(i) ? " (removal)" : ""));
    }
    std::vector<std::string> wanted;
    for (const Entry& e : expected) wanted.push_back(std::string(e.name) + (e.removal ? " (removal)" : ""));
    // Comparing whole lists catches a missing, added or doubled entry as well as two that changed
    // places.
    EXPECT_EQ(actual, wanted);
}

}  // namespace
