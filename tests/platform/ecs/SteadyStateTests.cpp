// Steady-state passes allocate nothing: a pipeline that creates and destroys event entities, adds
// and removes components mid-loop and runs removal entries, counted with a replaced operator new.

#include "TestComponents.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/SystemList.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace SteadyStateTests {
namespace {

using namespace Engine::Ecs;
using Engine::Testing::AllocationCount;

struct Runner {
    float Distance = 0;
};
struct Speed {
    float Value = 0;
};
struct Stopped {};
struct Hit {
    int Frame = 0;
};
struct Request {
    int Value = 0;
};
struct Lifted {};

struct Stats {
    int Frame = 0;
    int RequestsHandled = 0;
    int HitsJudged = 0;
    int Moved = 0;
};

/// Applies last pass's requests and destroys their entities (mid-loop, the current entity).
class ApplyRequestsSystem {
public:
    void Run() {
        for (Entity entity : filter_) {
            stats_->RequestsHandled += filter_.Get<Request>(entity).Value > 0 ? 1 : 0;
            world_->Del<Request>(entity);
        }
    }

private:
    Filter<Inc<Request>> filter_;
    Injected<Stats> stats_;
    WorldRef world_;
};

/// Moves runners; stops and restarts some of them, which changes its own filter mid-loop.
class MoveSystem {
public:
    void Run() {
        ++stats_->Frame;
        for (Entity entity : filter_) {
            filter_.Get<Runner>(entity).Distance += filter_.Get<Speed>(entity).Value;
            ++stats_->Moved;
            if (entity.Id % 7 == static_cast<std::uint32_t>(stats_->Frame % 7)) {
                world_->Get<Stopped>(entity);
            }
        }
        for (Entity entity : stopped_) {
            world_->Del<Stopped>(entity);
        }
    }

private:
    Filter<Inc<Runner, Speed>, Exc<Stopped>> filter_;
    Filter<Inc<Stopped>> stopped_;
    Injected<Stats> stats_;
    WorldRef world_;
};

/// Records a hit on every other runner (get-or-add) and makes two requests per pass.
class ProbeSystem {
public:
    void Run() {
        for (Entity entity : filter_) {
            if (entity.Id % 2 == 0) {
                filter_.Get<Hit>(entity).Frame = stats_->Frame;
            }
        }
        for (int i = 0; i < 2; ++i) {
            world_->Get<Request>(world_->NewEntity()).Value = 1;
        }
        world_->Get<Lifted>(world_->NewEntity());
    }

private:
    Filter<Inc<Runner>> filter_;
    Injected<Stats> stats_;
    WorldRef world_;
};

class JudgeSystem {
public:
    void Run() {
        for (Entity entity : filter_) {
            stats_->HitsJudged += filter_.Get<Hit>(entity).Frame == stats_->Frame ? 1 : 0;
        }
    }

private:
    Filter<Inc<Hit, Runner>> filter_;
    Injected<Stats> stats_;
};

TEST(SteadyStateTest, TheAllocationCounterSeesAllocations) {
    const std::uint64_t before = AllocationCount();
    auto value = std::make_unique<int>(1);
    EXPECT_GT(AllocationCount(), before);
    EXPECT_EQ(*value, 1);
}

TEST(SteadyStateTest, PassesAfterWarmUpMakeNoHeapAllocation) {
    constexpr int kRunners = 300;
    World world(WorldConfig{512, 512});
    Stats stats;
    for (int i = 0; i < kRunners; ++i) {
        const Entity runner = world.NewEntity();
        world.Get<Runner>(runner);
        world.Get<Speed>(runner).Value = 1;
    }
    SystemList systems(world);
    systems.AddRemoval<Lifted>();
    systems.Add<ApplyRequestsSystem>();
    systems.Add<MoveSystem>();
    systems.Add<ProbeSystem>();
    systems.Add<JudgeSystem>();
    systems.AddRemoval<Hit>();
    systems.Inject(stats);
    systems.Init();
    for (int warmUp = 0; warmUp < 10; ++warmUp) {
        systems.Run();
    }
    const Stats afterWarmUp = stats;

    constexpr int kPasses = 100;
    const std::uint64_t before = AllocationCount();
    for (int pass = 0; pass < kPasses; ++pass) {
        systems.Run();
    }
    const std::uint64_t allocations = AllocationCount() - before;

    EXPECT_EQ(allocations, 0u);
    // The passes did the work whose allocation-freedom is claimed.
    EXPECT_EQ(stats.RequestsHandled - afterWarmUp.RequestsHandled, 2 * kPasses);
    EXPECT_EQ(stats.HitsJudged - afterWarmUp.HitsJudged, kRunners / 2 * kPasses);
    EXPECT_EQ(stats.Moved - afterWarmUp.Moved, kRunners * kPasses);  // the stopped ones rejoin each pass
    EXPECT_EQ(world.EntityCount(), static_cast<std::uint32_t>(kRunners + 3));  // this pass's requests and event
}

}  // namespace
}  // namespace SteadyStateTests
