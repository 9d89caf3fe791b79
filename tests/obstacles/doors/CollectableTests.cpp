// Collectables: registered one frame after they start, credited once, flown to the runner when
// they fly, with the take effect and the head change; effects shrink away and go.
#include "DoorsFixture.h"

namespace DoorsTests {
namespace {

using Pellwick::Taken;
using Pellwick::Wrappers::Collectable;

// Checks a collectable from its first frame to its removal by playing small scenes frame by frame.
// The constructor lays the route, builds the pass and puts effect templates into tuning. A test
// then adds a runner and collectables, and touches them either by running through the trigger or
// by sending the trigger call by hand with a standing runner's collider. A touch counts once the
// collectable has an entity, so tests that want a hand-sent touch credited let two frames pass
// first. Results are read from the runner's Taken value, the entity handle and the live effect
// copies.
class CollectableScene : public DoorsScene {
protected:
    CollectableScene() {
        Route("Route", {0, 0, 0}, {0, 0, 40}, 4.0f);
        BuildPass();
        takeEffect = &EffectTemplate("Sparkle", 0.1f, 0.2f);
        // The 30 s delay is 1500 frames of 0.02 s, longer than these tests run, so a head effect
        // once played is still there to be counted. Sparkle is short because one test waits for it
        // to go.
        growEffect = &EffectTemplate("Grow", 30.0f, 0.1f);
        shrinkEffect = &EffectTemplate("Shrink", 30.0f, 0.1f);
        tuning.TakeEffect = takeEffect;
        tuning.HeadGrowEffect = {growEffect};
        tuning.HeadShrinkEffect = {shrinkEffect};
    }

    /// A collectable worth `iq` at `position` with a trigger sphere of `radius`.
    Collectable& MakeCollectable(const char* name, Vector3 position, int iq, bool fly, float radius = 0.5f) {
        Engine::GameObject& object = scene.CreateGameObject(name);
        object.GetTransform().SetPosition(position);
        auto& sphere = object.AddComponent<Engine::SphereCollider>();
        sphere.SetRadius(radius);
        // With the default radius of 0.5 the sphere spans heights 0.3 to 1.3 above the object's
        // position.
        sphere.SetCenter({0, 0.8f, 0});
        sphere.SetTrigger(true);
        auto& collectable = object.AddComponent<Collectable>();
        collectable.IQ = iq;
        collectable.FlyToCharacter = fly;
        return collectable;
    }

    // False before the entity is made and false again after the credit, so this means "can be
    // taken now", not "was once registered".
    bool Registered(const Collectable& c) const { return c.Entity.IsAlive(); }

    Engine::GameObject* takeEffect = nullptr;
    Engine::GameObject* growEffect = nullptr;
    Engine::GameObject* shrinkEffect = nullptr;
};

TEST_F(CollectableScene, RegistersOneFrameAfterItStartsAndIgnoresEarlierTouches) {
    // Speed 0 keeps the runner 20 units away, so the touch sent by hand below is the one touch in
    // this test.
    Runner runner = IQRunner({0, 0, 0}, 1, 0);
    Collectable& c = MakeCollectable("Brain", {0, 0, 20}, 1, false);
    Frame();  // starts: the registering routine waits
    EXPECT_FALSE(Registered(c));
    // Sent while the handle is still dead. The touch must leave nothing behind that a later frame
    // could turn into a credit, hence the check for TriggerEnter and the three further frames.
    c.SendTriggerEnter(*runner.view->GetGameObject().GetComponent<Engine::CapsuleCollider>());
    Frame();
    ASSERT_TRUE(Registered(c));
    Engine::Ecs::Entity e;
    ASSERT_TRUE(c.Entity.Unpack(e));
    EXPECT_EQ(Get<Pellwick::Wrappers::CollectableRef>(e).value.Get(), &c);
    EXPECT_FALSE(Has<Pellwick::Wrappers::TriggerEnter>(e)) << "a touch before registering was kept";
    Frame(3);
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 1.0f);
}

TEST_F(CollectableScene, ADirectCollectableIsCreditedInTheFrameOfItsTouchWithItsEffects) {
    Runner runner = IQRunner({0, 0, 0}, 1, kSpeed);
    Collectable& c = MakeCollectable("Brain", {0, 0, 4}, 2, false);
    // Copied now, because the collectable is destroyed on being credited and its transform goes
    // with it.
    const Engine::Vector3 where = c.GetTransform().Position();
    Engine::Ref<Engine::GameObject> object = &c.GetGameObject();
    int frames = 0;
    // Four units at 5 units a second take about 40 frames. The limit of 200 turns a missed touch
    // into a failed assertion instead of an endless loop.
    while (Get<Taken>(runner.entity).value == 1.0f && frames < 200) {
        Frame();
        ++frames;
    }
    ASSERT_FLOAT_EQ(Get<Taken>(runner.entity).value, 3.0f);
    EXPECT_EQ(iqCounter->text, "IQ 3");
    Engine::GameObject* sparkle = nullptr;
    for (const auto& o : scene.Objects()) {
        // The template has the same name, but it lies under the inactive holder, so the test for
        // being active in the hierarchy leaves the copy.
        if (o->Name() == "Sparkle" && o->ActiveInHierarchy()) sparkle = o.get();
    }
    ASSERT_NE(sparkle, nullptr) << "no take effect";
    EXPECT_NEAR(glm::length(sparkle->GetTransform().Position() - where), 0.0f, 1e-4);
    EXPECT_EQ(CountLive("Grow"), 1);
    EXPECT_EQ(CountLive("Shrink"), 0);
    Frame();
    EXPECT_EQ(object.Get(), nullptr) << "AutoDestroy left the object";
    // The take effect waits 0.1 s, shrinks for 0.2 s and goes.
    Frame(20);
    // The delay and the shrinking together last 0.3 s, or 15 frames, and 21 have run since the
    // credit.
    EXPECT_EQ(CountLive("Sparkle"), 0);
}

TEST_F(CollectableScene, AFlyingCollectableTravelsToTheRunnerAndIsCreditedOnArrival) {
    Runner runner = IQRunner({0, 0, 0}, 1, kSpeed);
    // Beside the route, with a wide trigger that the runner grazes.
    Collectable& c = MakeCollectable("Brain", {1.6f, 0, 6}, 5, true, 1.4f);
    Engine::Ref<Engine::GameObject> object = &c.GetGameObject();
    bool flew = false;
    float closest = 1e9f;
    int frames = 0;
    // The reference turns null when the component is destroyed, which lets the loop stop before it
    // reads through c again.
    Engine::Ref<Collectable> collectable = &c;
    while (Get<Taken>(runner.entity).value == 1.0f && frames < 300 && object.Get() != nullptr) {
        Frame();
        ++frames;
        // The frame that credits the collectable also destroys it.
        if (!collectable) break;
        Engine::Ecs::Entity e;
        if (c.Entity.Unpack(e) && Has<Pellwick::Moving>(e)) {
            flew = true;
            EXPECT_FALSE(c.Trigger->Enabled()) << "a flying collectable keeps its trigger";
            // At 6 units a second the collectable still gains on a runner moving away at 5.
            EXPECT_FLOAT_EQ(Get<Pellwick::Moving>(e).Speed, tuning.CollectableSpeed);
            closest = std::min(closest, glm::length(c.GetTransform().Position() - runner.body->Position()));
        }
    }
    EXPECT_TRUE(flew);
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 6.0f);
    // Distances are sampled after frames in which the collectable still exists, so the smallest
    // comes from before the crediting frame, not from the arrival itself.
    EXPECT_LT(closest, 1.0f) << "credited before it came close";
    Frame();
    EXPECT_EQ(object.Get(), nullptr);
}

TEST_F(CollectableScene, TakenOnceEvenWhenItStays) {
    Runner runner = IQRunner({0, 0, 10}, 1, 0);
    Collectable& c = MakeCollectable("Brain", {0, 0, 20}, 1, false);
    // Without this the object would go with the credit, and there would be nothing left to send a
    // second touch.
    c.AutoDestroy = false;
    Frame(2);
    ASSERT_TRUE(Registered(c));
    Engine::Collider& body = *runner.view->GetGameObject().GetComponent<Engine::CapsuleCollider>();
    c.SendTriggerEnter(body);
    Frame();
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 2.0f);
    // The credit ends the entity though the object stays, so the second touch finds a collectable
    // that is no longer registered.
    EXPECT_FALSE(Registered(c));
    c.SendTriggerEnter(body);
    Frame(3);
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 2.0f) << "credited twice";
    EXPECT_NE(scene.Find("Brain"), nullptr);
}

TEST_F(CollectableScene, TwoTakenInOneFrameMakeOneRequest) {
    Runner runner = IQRunner({0, 0, 10}, 1, 0);
    Collectable& a = MakeCollectable("BrainA", {0, 0, 20}, 1, false);
    Collectable& b = MakeCollectable("BrainB", {0, 0, 22}, 2, false);
    Frame(2);
    Engine::Collider& body = *runner.view->GetGameObject().GetComponent<Engine::CapsuleCollider>();
    // Both touches are sent before the next frame, so one pass handles them together: 1 + 1 + 2
    // gives 4, with a take effect for each collectable but a single head effect.
    a.SendTriggerEnter(body);
    b.SendTriggerEnter(body);
    Frame();
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 4.0f);
    EXPECT_EQ(CountLive("Grow"), 1) << "two requests instead of one";
    EXPECT_EQ(CountLive("Sparkle"), 2);
}

TEST_F(CollectableScene, ANegativeOneShrinksMakesStumbleAndCanKill) {
    Runner runner = IQRunner({0, 0, 10}, 2, 0);
    // An IQ of 2 with a worth of -2 comes to exactly 0, which already counts as dead.
    Collectable& c = MakeCollectable("Trap", {0, 0, 20}, -2, false);
    Frame(2);
    c.SendTriggerEnter(*runner.view->GetGameObject().GetComponent<Engine::CapsuleCollider>());
    Frame(2);
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 0.0f);
    EXPECT_EQ(CountLive("Shrink"), 1);
    EXPECT_EQ(runner.view->Animator->State(), Engine::AnimatorState::Stumble);
    EXPECT_TRUE(Has<Pellwick::Dead>(runner.entity));
}

TEST_F(CollectableScene, AnUntouchedCollectableDestroyedTakesItsEntityAlong) {
    Collectable& c = MakeCollectable("Brain", {0, 0, 20}, 1, true);
    Frame(2);
    ASSERT_TRUE(Registered(c));
    // The handle is copied because c is gone once the object is destroyed; the copy can still be
    // asked whether the entity lives.
    const Engine::Ecs::EntityHandle handle = c.Entity;
    Engine::Destroy(c.GetGameObject());
    Frame();
    EXPECT_FALSE(handle.IsAlive());
}

TEST_F(CollectableScene, WithoutATakeEffectNothingIsCreated) {
    // Overrides what the constructor set. The credit must not depend on the effect: 1 + 1 still
    // gives 2.
    tuning.TakeEffect = nullptr;
    Runner runner = IQRunner({0, 0, 10}, 1, 0);
    Collectable& c = MakeCollectable("Brain", {0, 0, 20}, 1, false);
    Frame(2);
    c.SendTriggerEnter(*runner.view->GetGameObject().GetComponent<Engine::CapsuleCollider>());
    Frame();
    EXPECT_FLOAT_EQ(Get<Taken>(runner.entity).value, 2.0f);
    EXPECT_EQ(CountLive("Sparkle"), 0);
}

TEST_F(DoorsScene, AutoDestroyWithScaleShrinksAfterItsDelayAndDestroys) {
    Engine::GameObject& effect = scene.CreateGameObject("Effect");
    auto& cleanup = effect.AddComponent<Pellwick::AutoDestroyWithScale>();
    cleanup.Delay = 0.2f;
    cleanup.Time = 0.2f;
    // Held as a reference that turns null, since the plain one must not be used after the effect
    // destroys itself.
    Engine::Ref<Engine::GameObject> ref = &effect;
    Frame(6);  // 0.12 s: still waiting
    EXPECT_FLOAT_EQ(effect.GetTransform().LocalScale().x, 1.0f);
    Frame(8);  // 0.28 s: shrinking
    EXPECT_LT(effect.GetTransform().LocalScale().x, 1.0f);
    EXPECT_GT(effect.GetTransform().LocalScale().x, 0.0f);
    // Now 24 frames, or 0.48 s, have run, past the 0.4 s of delay and shrinking together.
    Frame(10);
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
}  // namespace DoorsTests
