/*
 * Checks the per-type slots behind Service<T>, which hold either a borrowed pointer or a shared
 * instance. Counted tallies constructions and destructions, so the tests can tell when a slot
 * creates, keeps or frees an object. Slots are shared by the whole process and have to be emptied
 * between tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RuntimeFixture.h"
#include "platform/engine/Service.h"

using namespace Engine;
using EngineTest::RuntimeTest;
using EngineTest::Scripted;

namespace {

// The tallies are static and cover all instances, so the fixture resets them before each test.
struct Counted {
    static inline int made = 0;
    static inline int freed = 0;
    int value = 0;
    Counted() { ++made; }
    explicit Counted(int v) : value(v) { ++made; }
    ~Counted() { ++freed; }
};

struct Other {
    int value = 7;
};

struct ServiceTest : ::testing::Test {
    void SetUp() override {
        // Slots are emptied before the tallies are reset, since freeing a leftover shared instance
        // would add to `freed`.
        ServiceSlots::ClearAll();
        Counted::made = Counted::freed = 0;
    }
    // A borrowed slot may still point at a local of the finished test, so it must not stay set for
    // the next one.
    void TearDown() override { ServiceSlots::ClearAll(); }
};

TEST_F(ServiceTest, AnEmptySlotReadsNullAndCreatesNothing) {
    EXPECT_EQ(Service<Counted>::Get(), nullptr);
    EXPECT_FALSE(Service<Counted>::Has());
    EXPECT_EQ(Counted::made, 0);
}

TEST_F(ServiceTest, SetStoresWithoutOwningAndSlotsAreSeparatePerType) {
    Counted counted(3);
    Other other;
    Service<Counted>::Set(&counted);
    Service<Other>::Set(&other);
    EXPECT_EQ(Service<Counted>::Get(), &counted);
    EXPECT_EQ(Service<Other>::Get(), &other);
    Service<Counted>::Clear();
    EXPECT_EQ(Service<Counted>::Get(), nullptr);
    EXPECT_EQ(Service<Other>::Get(), &other);
    EXPECT_EQ(Counted::freed, 0);  // clearing a borrowed instance leaves it alone
}

TEST_F(ServiceTest, ASharedInstanceLivesUntilTheSlotLetsGo) {
    Service<Counted>::Set(std::make_shared<Counted>(5));
    ASSERT_NE(Service<Counted>::Get(), nullptr);
    EXPECT_EQ(Service<Counted>::Get()->value, 5);
    EXPECT_EQ(Counted::freed, 0);
    Service<Counted>::Set(std::make_shared<Counted>(6));  // replacing frees the old one
    EXPECT_EQ(Counted::freed, 1);
    Service<Counted>::Clear();
    // The first instance went when it was replaced and the second goes here, as the slot was its
    // only owner.
    EXPECT_EQ(Counted::freed, 2);
}

TEST_F(ServiceTest, ClearAllEmptiesEverySlotThatWasWritten) {
    Counted counted;
    Other other;
    Service<Counted>::Set(&counted);
    Service<Other>::Set(&other);
    ServiceSlots::ClearAll();
    EXPECT_EQ(Service<Counted>::Get(), nullptr);
    EXPECT_EQ(Service<Other>::Get(), nullptr);
}

// Uses RuntimeTest because the destruction needs a running frame to carry it out.
TEST_F(RuntimeTest, AnObjectInASlotReadsNullOnceItIsDestroyed) {
    Scripted& ui = AddScripted("UI");
    Service<Scripted>::Set(&ui);
    EXPECT_EQ(Service<Scripted>::Get(), &ui);
    Destroy(ui.GetGameObject());
    EXPECT_EQ(Service<Scripted>::Get(), &ui);  // still there until the end of the frame
    runtime.Tick();
    EXPECT_EQ(Service<Scripted>::Get(), nullptr);
    // RuntimeTest does not empty the slots as ServiceTest does, so the test does it itself.
    Service<Scripted>::Clear();
}

}  // namespace
