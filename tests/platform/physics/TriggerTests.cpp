#include "PhysicsFixture.h"
#include "platform/physics/TriggerExitReceiver.h"

namespace PhysicsTests {
namespace {

// A kinematic runner (body on the root, collider on the root) and a static trigger gate at z = 5.
struct Triggers : PhysicsScene {
    BoxCollider& gate = Box("gate", {0, 0, 5}, Vector3(1), true);
    TriggerLog& gateLog = gate.GetGameObject().AddComponent<TriggerLog>();
    GameObject& runner = Object("runner", {0, 0, 0});
    Rigidbody& body = MakeKinematic(runner);
    BoxCollider& runnerBox = runner.AddComponent<BoxCollider>();
    TriggerLog& runnerLog = runner.AddComponent<TriggerLog>();

    static Rigidbody& MakeKinematic(GameObject& go) {
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetKinematic(true);
        return rb;
    }
    void MoveRunner(float z) {
        runner.GetTransform().SetPosition({0, 0, z});
        Step();
    }
};

TEST_F(Triggers, EnterFiresOncePerEntryOnBothSides) {
    MoveRunner(0);
    EXPECT_TRUE(gateLog.entered.empty());
    MoveRunner(4.5f);  // overlapping
    EXPECT_EQ(gateLog.entered, std::vector<std::string>{"runner"});
    EXPECT_EQ(runnerLog.entered, std::vector<std::string>{"gate"});
    for (float z : {4.7f, 5.0f, 5.3f, 5.0f}) MoveRunner(z);  // staying inside
    Step(5);
    EXPECT_EQ(gateLog.entered.size(), 1u);
    EXPECT_EQ(runnerLog.entered.size(), 1u);
    MoveRunner(8);  // out
    MoveRunner(5);  // in again
    EXPECT_EQ(gateLog.entered, (std::vector<std::string>{"runner", "runner"}));
    EXPECT_EQ(runnerLog.entered, (std::vector<std::string>{"gate", "gate"}));
}

TEST_F(Triggers, LeavingTheWorldEndsTheContactSoReturningFiresAgain) {
    struct Case {
        const char* what;
        void (*off)(Triggers&);
        void (*on)(Triggers&);
    } cases[] = {
        {"deactivate runner", [](Triggers& t) { t.runner.SetActive(false); }, [](Triggers& t) { t.runner.SetActive(true); }},
        {"disable runner collider", [](Triggers& t) { t.runnerBox.SetEnabled(false); },
         [](Triggers& t) { t.runnerBox.SetEnabled(true); }},
        {"disable gate", [](Triggers& t) { t.gate.SetEnabled(false); }, [](Triggers& t) { t.gate.SetEnabled(true); }},
        // Off and on again between two steps still ends the contact.
        {"toggle within a frame", [](Triggers& t) { t.runnerBox.SetEnabled(false); t.runnerBox.SetEnabled(true); },
         [](Triggers&) {}},
    };
    for (const Case& c : cases) {
        gateLog.entered.clear();
        MoveRunner(-5);
        MoveRunner(5);
        ASSERT_EQ(gateLog.entered.size(), 1u) << c.what;
        c.off(*this);
        Step(2);
        c.on(*this);
        Step(2);
        EXPECT_EQ(gateLog.entered.size(), 2u) << c.what;
    }
}

TEST_F(Triggers, AStaticColliderEnteringAStaticTriggerFiresNothing) {
    // Trigger contacts need a rigid body on one side, as the usual engine rule has it.
    Box("crate", {0, 0, 5});
    runner.SetActive(false);
    Step(3);
    EXPECT_TRUE(gateLog.entered.empty());
}

TEST_F(Triggers, ATriggerOnAChildOfABodyTellsTheBodysObjectToo) {
    // The character's trigger sits on a child object; its behaviour lives on the body's root.
    runnerBox.SetEnabled(false);
    GameObject& sensor = Object("sensor", {0, 0, 0}, &runner.GetTransform());
    sensor.AddComponent<SphereCollider>().SetTrigger(true);
    auto& sensorLog = sensor.AddComponent<TriggerLog>();
    GameObject& hat = Object("hat", {0, 0, 5});
    hat.AddComponent<SphereCollider>().SetTrigger(true);
    gate.GetGameObject().SetActive(false);

    MoveRunner(0);
    MoveRunner(5);
    EXPECT_EQ(sensorLog.entered, std::vector<std::string>{"hat"});
    EXPECT_EQ(runnerLog.entered, std::vector<std::string>{"hat"});
}

TEST_F(Triggers, ADynamicBodyFallingThroughATriggerFiresOnce) {
    runner.SetActive(false);
    GameObject& ball = Object("ball", {0, 8, 5});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    gate.GetTransform().SetLocalScale({4, 1, 4});
    gate.GetTransform().SetPosition({0, 4, 5});
    Run(2.0f);
    EXPECT_EQ(gateLog.entered, std::vector<std::string>{"ball"});
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f);  // it fell through: triggers do not collide
}

// Destroys things from inside the trigger callback.
class Destroyer : public Behaviour {
    ENGINE_COMPONENT(Destroyer)
public:
    Ref<Object> victim;
    Ref<Object> victim2;
    int calls = 0;

protected:
    void OnTriggerEnter(Collider&) override {
        ++calls;
        if (Object* v = victim.Get()) SceneManager::Instance().DestroyImmediate(*v);
        if (Object* v = victim2.Get()) SceneManager::Instance().DestroyImmediate(*v);
    }
};

TEST_F(Triggers, DestroyingReceiversDuringDispatchIsSafe) {
    // The gate's first behaviour destroys the gate's second behaviour and the runner's whole object.
    gate.GetGameObject().AddComponent<Destroyer>();  // after gateLog: runs second
    auto& killer = gate.GetGameObject().AddComponent<Destroyer>();
    auto& spared = gate.GetGameObject().AddComponent<TriggerLog>();
    killer.victim = Ref<Engine::Object>(&spared);
    killer.victim2 = Ref<Engine::Object>(&runner);
    Ref<GameObject> runnerRef(runner);

    MoveRunner(5);
    EXPECT_EQ(gateLog.entered.size(), 1u);
    EXPECT_EQ(killer.calls, 1);
    EXPECT_FALSE(runnerRef);
    Step(3);  // the world carries on without the destroyed collider
    EXPECT_EQ(gate.World()->ColliderCount(), 1u);
    EXPECT_EQ(gate.World()->TriggerContactCount(), 0u);
}

TEST_F(Triggers, DisablingTheTriggerInItsHandlerStopsTheOtherSidesEvent) {
    // A door disables its trigger when first entered, so that it reacts once.
    struct DisableOnEnter : Behaviour {
        const char* TypeName() const override { return "DisableOnEnter"; }
        Collider* own = nullptr;
        void OnTriggerEnter(Collider&) override { own->SetEnabled(false); }
    };
    auto& door = gate.GetGameObject().AddComponent<DisableOnEnter>();
    door.own = &gate;
    MoveRunner(5);
    EXPECT_EQ(gateLog.entered.size(), 1u);
    EXPECT_TRUE(runnerLog.entered.empty());
    Step(3);
    EXPECT_EQ(gateLog.entered.size(), 1u);
}

// A feet sensor: keeps the colliders it touches.
class TouchList : public Behaviour, public TriggerExitReceiver {
    ENGINE_COMPONENT(TouchList)
public:
    std::vector<std::string> touching;
    int exits = 0;
    void OnTriggerExit(Collider& other) override {
        ++exits;
        std::erase(touching, other.GetGameObject().Name());
    }

protected:
    void OnTriggerEnter(Collider& other) override { touching.push_back(other.GetGameObject().Name()); }
};

TEST_F(Triggers, ExitsReachReceiversWhenTouchingEnds) {
    auto& gateList = gate.GetGameObject().AddComponent<TouchList>();
    auto& runnerList = runner.AddComponent<TouchList>();
    MoveRunner(5);
    EXPECT_EQ(gateList.touching, std::vector<std::string>{"runner"});
    MoveRunner(5.2f);
    EXPECT_EQ(gateList.exits, 0);
    MoveRunner(9);  // separated: both sides hear
    EXPECT_TRUE(gateList.touching.empty());
    EXPECT_EQ(gateList.exits, 1);
    EXPECT_EQ(runnerList.exits, 1);
    EXPECT_EQ(gateLog.entered.size(), 1u);  // plain behaviours see only the enter

    // Leaving by deactivation: the side that stays hears after the next step.
    MoveRunner(5);
    runner.SetActive(false);
    EXPECT_EQ(gateList.exits, 1);
    Step();
    EXPECT_EQ(gateList.exits, 2);
    EXPECT_EQ(runnerList.exits, 1);
    EXPECT_TRUE(gateList.touching.empty());

    // Leaving by destruction: nothing to hand over, so nothing is said and nothing breaks.
    runner.SetActive(true);
    MoveRunner(5);
    EXPECT_EQ(gateList.touching.size(), 1u);
    manager.DestroyImmediate(runner);
    Step();
    EXPECT_EQ(gateList.exits, 2);
}

}  // namespace
}  // namespace PhysicsTests
