/*
 * Drives a TimerScheduler by hand, passing each game time to Tick, so no test waits on a real
 * clock. Schedule fixes a due time relative to the scheduler's current time, and Tick runs the
 * actions that have come due and returns how many fired. The fixture's Add logs each firing in a
 * shared list, from which the tests read both order and time.
 */
#include "platform/reactive/TimerScheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Engine {
namespace {

class TimerSchedulerTest : public ::testing::Test {
protected:
    // Schedules a timer that logs `name` with the game time it fired at.
    TimerHandle Add(double delay, std::string name)
    {
        // Now() is read when the action runs and gives the time passed to Tick, not the due time:
        // a timer due at 3 that fires in Tick(3.5) logs 3.5.
        return timers.Schedule(delay, [this, name] { fired.push_back(name + "@" + std::to_string(timers.Now())); });
    }
    TimerScheduler timers;
    std::vector<std::string> fired;
};

TEST_F(TimerSchedulerTest, FiresOnceInTheFirstTickThatReachesTheDueTime)
{
    // Starting from 10 instead of 0 shows that a delay counts from the current time.
    timers.Tick(10.0);
    const TimerHandle timer = Add(2.0, "a"); // due at 12
    for (double now : {10.5, 11.0, 11.999}) {
        EXPECT_EQ(timers.Tick(now), 0u) << now;
    }
    EXPECT_TRUE(timers.IsPending(timer));
    EXPECT_EQ(timers.Tick(12.0), 1u);
    EXPECT_EQ(timers.Tick(13.0), 0u);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@" + std::to_string(12.0)}));
    EXPECT_FALSE(timers.IsPending(timer));
    // A timer that has fired counts as gone, so cancelling it reports false, as does cancelling
    // twice or with an empty handle.
    EXPECT_FALSE(timers.Cancel(timer));
}

TEST_F(TimerSchedulerTest, CancelledTimerNeverFires)
{
    const TimerHandle cancelled = Add(1.0, "cancelled");
    Add(1.0, "kept");
    timers.Tick(0.5);
    EXPECT_TRUE(timers.Cancel(cancelled));
    EXPECT_FALSE(timers.Cancel(cancelled));
    EXPECT_FALSE(timers.Cancel(TimerHandle{}));
    timers.Tick(5.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"kept@" + std::to_string(5.0)}));
}

TEST_F(TimerSchedulerTest, TimersDueInOneTickFireByDueTimeThenSchedulingOrder)
{
    Add(3.0, "c");
    Add(1.0, "a1");
    Add(2.0, "b");
    Add(1.0, "a2");
    Add(4.0, "later");
    // Due times 3, 1, 2 and 1 sort to a1, a2, b, c. The two timers due at 1 keep their scheduling
    // order, and the one due at 4 stays pending.
    EXPECT_EQ(timers.Tick(3.5), 4u);
    const std::string at = "@" + std::to_string(3.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"a1" + at, "a2" + at, "b" + at, "c" + at}));
    EXPECT_EQ(timers.PendingCount(), 1u);
}

TEST_F(TimerSchedulerTest, ActionCancellingATimerDueInTheSameTickStopsIt)
{
    // The first action captures this by reference because the handle is assigned only after that
    // action has been scheduled. It is read during Tick, when it is already set.
    TimerHandle second;
    timers.Schedule(1.0, [&] {
        fired.push_back("first");
        EXPECT_TRUE(timers.Cancel(second));
    });
    second = Add(1.5, "second");
    timers.Tick(2.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
}

TEST_F(TimerSchedulerTest, TimerScheduledByAnActionWaitsForALaterTickEvenWithZeroDelay)
{
    timers.Schedule(1.0, [&] {
        fired.push_back("outer");
        Add(0.0, "inner");
    });
    EXPECT_EQ(timers.Tick(1.0), 1u);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer"}));
    // The time has not moved; a further call to Tick is enough for the inner timer, due at 1.0 +
    // 0, to fire.
    EXPECT_EQ(timers.Tick(1.0), 1u);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner@" + std::to_string(1.0)}));
}

TEST_F(TimerSchedulerTest, BadDelaysCountAsZeroAndNaNTimeIsIgnored)
{
    timers.Tick(4.0);
    Add(-3.0, "negative");
    Add(std::numeric_limits<double>::quiet_NaN(), "nan");
    // A NaN time fires nothing and must leave the clock at 4.
    EXPECT_EQ(timers.Tick(std::numeric_limits<double>::quiet_NaN()), 0u);
    // Both timers are due at 4 + 0 = 4. Had the delay of -3 been kept, that timer would be due at
    // 1 and would fire here.
    EXPECT_EQ(timers.Tick(3.9), 0u) << "a negative delay must not move the due time before the schedule time";
    EXPECT_EQ(timers.Tick(4.0), 2u);
}

TEST_F(TimerSchedulerTest, CancelAllDropsEverything)
{
    Add(1.0, "a");
    Add(2.0, "b");
    timers.CancelAll();
    EXPECT_EQ(timers.Tick(10.0), 0u);
    EXPECT_TRUE(fired.empty());
}

} // namespace
} // namespace Engine
