// Injection by type: fields filled from the objects given to the list, and clear errors otherwise.

#include "TestComponents.h"
#include "platform/ecs/Filter.h"
#include "platform/ecs/SystemList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Game {
// Stand-ins for the game's shared objects.
struct StaticData {
    float StartSpeed = 10;
};
struct SceneData {};
struct RuntimeData {
    int State = 0;
};
struct UI {};
struct IronSourceWrapper {};
}  // namespace Game

namespace {

using namespace Engine::Ecs;
using namespace EcsTest;

// Holds the addresses a system found in its private fields, so a test can compare them with the
// objects it supplied. Untyped pointers are enough because identity is all that is compared.
struct Seen {
    const void* StaticData = nullptr;
    const void* SceneData = nullptr;
    const void* RuntimeData = nullptr;
    const void* Ui = nullptr;
    const void* IronSource = nullptr;
    const World* WorldSeen = nullptr;
    const FilterCore* FilterSeen = nullptr;
    int InitCalls = 0;
};

// Shared by several tests and written by their systems, so a test that reads it must reset it
// first or it would see values from an earlier one.
Seen g_seen;

class EverythingSystem {
public:
    void Init() {
        // &* goes through the wrapper to the object itself, so the test can tell the given object
        // from an equal copy.
        g_seen.StaticData = &*staticData_;
        g_seen.SceneData = &*sceneData_;
        g_seen.RuntimeData = &*runtimeData_;
        g_seen.Ui = &*ui_;
        g_seen.IronSource = &*ironSourceWrapper_;
        g_seen.WorldSeen = &*world_;
        g_seen.FilterSeen = &filter_.Core();
        ++g_seen.InitCalls;
    }

private:
    Filter<Inc<A, B>, Exc<C>> filter_;
    Injected<Game::StaticData> staticData_;
    Injected<Game::SceneData> sceneData_;
    Injected<Game::RuntimeData> runtimeData_;
    Injected<Game::UI> ui_;
    Injected<Game::IronSourceWrapper> ironSourceWrapper_;
    WorldRef world_;
};

// The test creates this before the SystemList, so the objects outlive the systems whose fields
// refer to them.
struct SharedObjects {
    Game::StaticData staticData;
    Game::SceneData sceneData;
    Game::RuntimeData runtimeData;
    Game::UI ui;
    Game::IronSourceWrapper ironSource;
};

TEST(InjectionTest, EveryDeclaredFieldGetsTheObjectOfItsTypeTheWorldAndItsFilter) {
    g_seen = {};
    World world;
    SharedObjects objects;
    SystemList systems(world);
    // The system is added before any object is given. This works because the fields are filled at
    // Init, not at Add.
    systems.Add<EverythingSystem>();
    systems.Inject(objects.staticData)
        .Inject(objects.sceneData)
        .Inject(objects.runtimeData)
        .Inject(objects.ui)
        .Inject(objects.ironSource);

    systems.Init();

    EXPECT_EQ(g_seen.InitCalls, 1);
    EXPECT_EQ(g_seen.StaticData, &objects.staticData);
    EXPECT_EQ(g_seen.SceneData, &objects.sceneData);
    EXPECT_EQ(g_seen.RuntimeData, &objects.runtimeData);
    EXPECT_EQ(g_seen.Ui, &objects.ui);
    EXPECT_EQ(g_seen.IronSource, &objects.ironSource);
    EXPECT_EQ(g_seen.WorldSeen, &world);
    // A second filter with the same lists on the same world shares the core, so equal addresses
    // prove that the field was bound to this world with its own lists.
    Filter<Inc<A, B>, Exc<C>> sameLists(world);
    EXPECT_EQ(g_seen.FilterSeen, &sameLists.Core());
}

// Needs no injected object, so nothing of its own could stop its Init from running.
class InitRecorder {
public:
    void Init() { ++g_seen.InitCalls; }
};

// Wants two objects, of which the test supplies StaticData and leaves out UI.
class NeedsUi {
public:
    void Run() {}

private:
    Injected<Game::StaticData> staticData_;
    Injected<Game::UI> ui_;
};

TEST(InjectionTest, AFieldWithNoObjectOfItsTypeFailsInitNamingSystemAndTypeBeforeAnyInitRuns) {
    g_seen = {};
    World world;
    Game::StaticData staticData;
    SystemList systems(world);
    // Listed ahead of the failing system on purpose: InitCalls stays 0 only if the fields of all
    // systems are checked before the first Init is called.
    systems.Add<InitRecorder>();
    systems.Add<NeedsUi>();
    systems.Inject(staticData);

    // A try block is used instead of EXPECT_THROW because the message is examined too.
    try {
        systems.Init();
        FAIL() << "expected InjectionError";
    } catch (const InjectionError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("NeedsUi"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Injected<Game::UI>"));
    }
    EXPECT_EQ(g_seen.InitCalls, 0);
}

TEST(InjectionTest, InjectionIsByExactTypeSoABaseObjectDoesNotFillADerivedField) {
    // The conversion that C++ allows goes from Derived to StaticData, but the object given is a
    // plain StaticData and can't serve as a Derived.
    struct Derived : Game::StaticData {};
    class NeedsDerived {
    public:
        void Run() {}

    private:
        Injected<Derived> derived_;
    };
    World world;
    Game::StaticData base;
    SystemList systems(world);
    systems.Add<NeedsDerived>();
    systems.Inject(base);

    EXPECT_THROW(systems.Init(), InjectionError);
}

TEST(InjectionTest, ASecondObjectForTheSameTypeIsRefused) {
    World world;
    Game::StaticData first;
    Game::StaticData second;
    SystemList systems(world);
    systems.Inject(first);

    // Refused as soon as it is given, not at Init, since a field of this type could not tell which
    // of the two objects it should get.
    EXPECT_THROW(systems.Inject(second), InjectionError);
}

class TemporaryFieldInConstructor {
public:
    TemporaryFieldInConstructor() {
        Injected<Game::UI> scratch;  // destroyed before construction ends: must not be bound later
        static_cast<void>(scratch);
    }
    void Run() {}

private:
    // A field that outlives the constructor, so Init still has something to bind in this system.
    WorldRef world_;
};

TEST(InjectionTest, AFieldDestroyedDuringConstructionIsForgotten) {
    World world;
    SystemList systems(world);
    systems.Add<TemporaryFieldInConstructor>();

    // If the list still remembered scratch, Init would either report the absent UI or write to an
    // object that no longer exists.
    EXPECT_NO_THROW(systems.Init());  // no UI was given, and none is needed any more
}

class Plain {
public:
    // On an unbound field the arrow operator throws before StartSpeed is read.
    void Run() { static_cast<void>(staticData_->StartSpeed); }

    Injected<Game::StaticData> staticData_;
    WorldRef world_;
};

TEST(InjectionTest, FieldsOfASystemMadeOutsideAListStayUnboundAndSaySoWhenUsed) {
    // Built directly and not through Add, so no list knows about its fields.
    Plain plain;

    EXPECT_FALSE(plain.staticData_.IsBound());
    EXPECT_FALSE(plain.world_.IsBound());
    try {
        plain.Run();
        FAIL() << "expected std::logic_error";
    } catch (const std::logic_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Game::StaticData"));
    }
}

class ReadsTuning {
public:
    void Init() { g_seen.StaticData = &*staticData_; }

private:
    // The const belongs to the field's view of the object. Matching ignores it, so an object given
    // as plain StaticData fills this field.
    Injected<const Game::StaticData> staticData_;
};

TEST(InjectionTest, AReadOnlyFieldTakesTheObjectGivenForItsType) {
    g_seen = {};
    World world;
    Game::StaticData staticData;
    SystemList systems(world);
    systems.Add<ReadsTuning>();
    systems.Inject(staticData);

    systems.Init();

    EXPECT_EQ(g_seen.StaticData, &staticData);
}

// Not a system itself; its field is constructed as part of the system that contains it.
struct Inner {
    Injected<Game::RuntimeData> runtimeData_;
};

class WithMemberObject {
public:
    // Reaches the field through inner_, which shows that fields nested in a member are bound
    // before Init as well.
    void Init() { g_seen.RuntimeData = &*inner_.runtimeData_; }

private:
    Inner inner_;
};

TEST(InjectionTest, FieldsInsideAMemberObjectBelongToTheSystem) {
    g_seen = {};
    World world;
    Game::RuntimeData runtimeData;
    SystemList systems(world);
    systems.Add<WithMemberObject>();
    systems.Inject(runtimeData);

    systems.Init();

    EXPECT_EQ(g_seen.RuntimeData, &runtimeData);
}

}  // namespace
