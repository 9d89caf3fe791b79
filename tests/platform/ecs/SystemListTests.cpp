// The ordered system list: init/run order, timing across systems within a pass, removal entries.

#include "TestComponents.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/SystemList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Engine::Ecs;
using namespace EcsTest;

/// Shared by the systems of a test, injected like the game's shared objects.
struct Journal {
    // One entry per call, in call order across all systems. The tests clear it between phases so
    // each comparison covers a single phase.
    std::vector<std::string> Lines;
};

// N gives every instance a type of its own and labels its lines. There is no Run here, so the list
// has to cope with systems that have just some of the lifecycle methods.
template <int N>
class InitOnly {
public:
    void Init() { journal_->Lines.push_back("init " + std::to_string(N)); }

private:
    Injected<Journal> journal_;
};

template <int N>
class RunOnly {
public:
    void Run() { journal_->Lines.push_back("run " + std::to_string(N)); }

private:
    Injected<Journal> journal_;
};

// The one system here with a Destroy method, so a single line is expected when the list is
// destroyed.
class InitAndRun {
public:
    void Init() { journal_->Lines.push_back("init both"); }
    void Run() { journal_->Lines.push_back("run both"); }
    void Destroy() { journal_->Lines.push_back("destroy both"); }

private:
    Injected<Journal> journal_;
};

TEST(SystemListTest, InitRunsInitEntriesAndRunRunsRunEntriesEachInListOrder) {
    World world;
    Journal journal;
    SystemList systems(world);
    // The kinds are mixed on purpose: skipping entries without the method in question must not
    // disturb the order of the rest.
    systems.Add<RunOnly<1>>();
    systems.Add<InitOnly<2>>();
    systems.Add<InitAndRun>();
    systems.Add<InitOnly<4>>();
    systems.Add<RunOnly<5>>();
    systems.Inject(journal);

    systems.Init();
    EXPECT_EQ(journal.Lines, (std::vector<std::string>{"init 2", "init both", "init 4"}));

    journal.Lines.clear();
    systems.Run();
    systems.Run();
    EXPECT_EQ(journal.Lines, (std::vector<std::string>{"run 1", "run both", "run 5", "run 1", "run both", "run 5"}));

    journal.Lines.clear();
    systems.Destroy();
    // After Destroy the list is empty, and running it does nothing instead of throwing as it does
    // before Init.
    systems.Run();
    EXPECT_EQ(journal.Lines, (std::vector<std::string>{"destroy both"}));
    EXPECT_EQ(systems.Size(), 0u);
}

TEST(SystemListTest, MisuseOfTheLifecycleIsReported) {
    World world;
    Journal journal;
    SystemList systems(world);
    systems.Add<RunOnly<1>>();
    systems.Inject(journal);

    EXPECT_THROW(systems.Run(), std::logic_error);  // before Init
    // Succeeds although Run has just thrown, so the early call must leave the list usable.
    systems.Init();
    // From here on the list is closed: a second Init, new entries and new objects are all
    // rejected.
    EXPECT_THROW(systems.Init(), std::logic_error);
    EXPECT_THROW(systems.Add<RunOnly<2>>(), std::logic_error);
    EXPECT_THROW(systems.AddRemoval<A>(), std::logic_error);
    EXPECT_THROW(systems.Inject(journal), std::logic_error);
    // Still the single entry from the start, so the rejected additions left nothing behind.
    EXPECT_EQ(systems.Size(), 1u);
}

// A miniature of the game's pass: a probe records hits, a later judge reads them, a removal entry
// at the end clears them; steering leaves a finger-lifted event that the first entry clears.

struct Probe {};
struct RaycastInfo {
    int Distance = 0;
};
struct EndTouchEvent {};

// Each vector gains one element per pass, so index 0 is the first pass.
struct Observed {
    std::vector<int> HitsSeenByJudge;           // per pass
    std::vector<int> HitsSeenBeforeProbe;       // per pass
    std::vector<int> EndTouchSeenAtStart;       // per pass
};

// Listed before ProbeSystem, so any hit it counts would be a leftover from the previous pass.
class HitCounterBeforeProbe {
public:
    void Run() { observed_->HitsSeenBeforeProbe.push_back(static_cast<int>(hits_.Count())); }

private:
    Filter<Inc<RaycastInfo>> hits_;
    Injected<Observed> observed_;
};

class EndTouchWatcher {
public:
    void Run() { observed_->EndTouchSeenAtStart.push_back(static_cast<int>(events_.Count())); }

private:
    Filter<Inc<EndTouchEvent>> events_;
    Injected<Observed> observed_;
};

class ProbeSystem {
public:
    void Run() {
        // Starts at 1 so that a written hit differs from a default RaycastInfo, whose Distance is
        // 0 and which JudgeSystem does not count.
        int distance = 1;
        for (Entity entity : filter_) {
            // Get adds the missing component. It is not in this filter's list, so the loop is
            // unaffected, while filters on RaycastInfo see the new hits later in the same pass.
            filter_.Get<RaycastInfo>(entity).Distance = distance++;
        }
    }

private:
    Filter<Inc<Probe>> filter_;
};

class JudgeSystem {
public:
    void Run() {
        int seen = 0;
        for (Entity entity : filter_) {
            seen += filter_.Get<RaycastInfo>(entity).Distance > 0 ? 1 : 0;
        }
        observed_->HitsSeenByJudge.push_back(seen);
    }

private:
    Filter<Inc<RaycastInfo>> filter_;
    Injected<Observed> observed_;
};

class FingerLiftSystem {
public:
    void Run() {
        // The player lifts the finger in the first pass only.
        if (pass_++ == 0) {
            // Made after the first entry of this pass has run, so the event survives until the
            // next pass begins.
            const Entity event = world_->NewEntity();
            world_->Get<EndTouchEvent>(event);
        }
    }

private:
    WorldRef world_;
    int pass_ = 0;
};

TEST(SystemListTest, AddedComponentsReachLaterSystemsOfTheSamePassAndRemovalEntriesClearThemInPlace) {
    World world;
    Observed observed;
    for (int i = 0; i < 3; ++i) {
        world.Get<Probe>(world.NewEntity());
    }
    SystemList systems(world);
    // The positions carry the test. This removal comes first, so an event raised by
    // FingerLiftSystem lasts past the end of its pass but is gone before EndTouchWatcher looks.
    // The RaycastInfo removal comes last, so hits reach JudgeSystem and are cleared within the
    // pass that made them.
    systems.AddRemoval<EndTouchEvent>();
    systems.Add<EndTouchWatcher>();
    systems.Add<HitCounterBeforeProbe>();
    systems.Add<ProbeSystem>();
    systems.Add<JudgeSystem>();
    systems.Add<FingerLiftSystem>();
    systems.AddRemoval<RaycastInfo>();
    systems.Inject(observed);
    systems.Init();

    systems.Run();
    EXPECT_EQ(world.Count<RaycastInfo>(), 0u) << "the last entry clears this pass's hits";
    EXPECT_EQ(world.Count<EndTouchEvent>(), 1u) << "the event outlives its own pass";
    // Three probes plus the event entity.
    EXPECT_EQ(world.EntityCount(), 4u);
    systems.Run();
    systems.Run();

    // Three passes with three probes each: the judge sees 3 every time, though the hits are
    // removed and added again.
    EXPECT_EQ(observed.HitsSeenByJudge, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(observed.HitsSeenBeforeProbe, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(observed.EndTouchSeenAtStart, (std::vector<int>{0, 0, 0})) << "removed by entry 1 of the next pass";
    EXPECT_EQ(world.Count<EndTouchEvent>(), 0u);
    EXPECT_EQ(world.EntityCount(), 3u) << "the event entity had nothing else and ceased to exist";
    EXPECT_EQ(world.Count<Probe>(), 3u);
}

// Two state requests of one pass, applied in creation order by an earlier entry of the next pass.

struct ChangeStateEvent {
    int NewState = 0;
};
struct GameState {
    int Current = 0;
    // Keeps the full history, because Current shows just the last request and would hide a wrong
    // order.
    std::vector<int> Applied;
};

class ChangeStateSystem {
public:
    void Run() {
        for (Entity entity : filter_) {
            // The value must be read before the Del below, which takes away the component that
            // holds it.
            state_->Current = filter_.Get<ChangeStateEvent>(entity).NewState;
            state_->Applied.push_back(state_->Current);
            world_->Del<ChangeStateEvent>(entity);  // its only component: the event entity goes
        }
    }

private:
    Filter<Inc<ChangeStateEvent>> filter_;
    Injected<GameState> state_;
    WorldRef world_;
};

class RequestTwiceSystem {
public:
    void Run() {
        // Without this guard every pass would make two more requests, and the world would not be
        // empty at the end.
        if (done_) {
            return;
        }
        done_ = true;
        // Two different values make the order visible: applied as 1 then 4, they leave Current at
        // 4.
        for (int state : {1, 4}) {
            world_->Get<ChangeStateEvent>(world_->NewEntity()).NewState = state;
        }
    }

private:
    WorldRef world_;
    bool done_ = false;
};

TEST(SystemListTest, RequestsOfOnePassAreAppliedInCreationOrderInTheNextPass) {
    World world;
    GameState state;
    SystemList systems(world);
    // Runs before the system that makes the requests, so in the first pass it finds nothing and
    // both requests wait for the second.
    systems.Add<ChangeStateSystem>();
    systems.Add<RequestTwiceSystem>();
    systems.Inject(state);
    systems.Init();

    systems.Run();
    EXPECT_TRUE(state.Applied.empty());
    EXPECT_EQ(world.EntityCount(), 2u);

    systems.Run();
    EXPECT_EQ(state.Applied, (std::vector<int>{1, 4}));
    EXPECT_EQ(state.Current, 4);
    EXPECT_EQ(world.EntityCount(), 0u);
}

// Death: MakeDead turns into Dead once; Dead keeps the system from handling it again.

struct CharacterRef {};
struct MakeDead {};
struct Dead {};
struct Moving {
    float Speed = 0;
};

class DeathSystem {
public:
    void Run() {
        for (Entity entity : filter_) {
            // Dead is excluded by this filter, so the entity leaves it once the loop ends and
            // later passes do not find it.
            world_->Get<Dead>(entity);
            world_->Del<Moving>(entity);
            // Increments the injected int itself, not the wrapper, so the test reads the total
            // from its own variable.
            ++*deaths_;
        }
    }

private:
    Filter<Inc<CharacterRef, MakeDead>, Exc<Dead>> filter_;
    Injected<int> deaths_;
    WorldRef world_;
};

TEST(SystemListTest, AnEntityLeavingItsSystemsFilterIsHandledOnce) {
    World world;
    int deaths = 0;
    const Entity runner = world.NewEntity();
    world.Get<CharacterRef>(runner);
    world.Get<Moving>(runner).Speed = 10;
    SystemList systems(world);
    systems.Add<DeathSystem>();
    systems.Inject(deaths);
    systems.Init();

    systems.Run();
    // The runner has no MakeDead yet, so the first pass must not count a death.
    EXPECT_EQ(deaths, 0);
    world.Get<MakeDead>(runner);
    systems.Run();
    // The runner still has MakeDead from before, as nothing removes it. Asking for it again must
    // not bring the runner back into the filter, because Dead remains.
    world.Get<MakeDead>(runner);  // brought to 0 again
    systems.Run();

    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(world.Has<Dead>(runner));
    EXPECT_FALSE(world.Has<Moving>(runner));
}

struct DestructionLog {
    std::vector<std::string> Order;
};

// Its destructor writes to the log, so every destroyed instance leaves a trace, including a
// temporary copy. The log must outlive the system, which keeps a pointer to it.
template <int N>
class Counted {
public:
    explicit Counted(DestructionLog& log) : log_(&log) {}
    ~Counted() { log_->Order.push_back("free " + std::to_string(N)); }
    void Run() {}

private:
    DestructionLog* log_;
};

TEST(SystemListTest, AddPassesItsArgumentsAndTheListOwnsTheSystems) {
    World world;
    DestructionLog log;
    {
        // Lives in an inner scope so that its destruction can be observed while log still exists.
        SystemList systems(world);
        Counted<1>& first = systems.Add<Counted<1>>(log);
        systems.Add<Counted<2>>(log);
        // Just the end of the name is compared, since the part before it comes from the enclosing
        // unnamed namespace.
        EXPECT_THAT(std::string(systems.EntryName(0)), ::testing::EndsWith("::Counted<1>"));
        static_cast<void>(first);
        systems.AddRemoval<A>();
        // Removal entries share one numbering with systems: the two Counted entries are 0 and 1,
        // so this one is 2.
        EXPECT_TRUE(systems.IsRemoval(2));
        EXPECT_EQ(systems.EntryName(2), "EcsTest::A");
        // An empty log shows that adding the systems created no instance that was then destroyed.
        EXPECT_TRUE(log.Order.empty());
    }
    // The systems are destroyed in the reverse of the order in which they were added, so a later
    // one goes before those it follows.
    EXPECT_EQ(log.Order, (std::vector<std::string>{"free 2", "free 1"}));
}

}  // namespace
