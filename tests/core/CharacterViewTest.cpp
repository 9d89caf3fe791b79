// The character's own operations: head scaling, the route search under it, hat pick-up, and the
// IQ application that spawning and death rely on.
#include "game/GameFixture.h"

#include "core/HatView.h"
#include "obstacles/doors/ChangeHeadSystem.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;

// 2.5 and 104.5 are the telling cases: rounding halves to even would give 2 and 104, not 3 and
// 105.
TEST(IQCounter, RoundsHalfAwayFromZero) {
    const std::pair<float, const char*> cases[] = {{0.0f, "IQ 0"}, {1.0f, "IQ 1"}, {2.5f, "IQ 3"}, {1.49f, "IQ 1"},
                                                   {104.5f, "IQ 105"}};
    for (const auto& [iq, text] : cases) EXPECT_EQ(IQCounterText(iq), text) << iq;
}

class CharacterViewScene : public GameFixture {
protected:
    // Opens the level and runs one frame so that the player exists before a test uses it; a failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        GameFixture::SetUp();
        Open("CoreTestLevel");
        Tick();
        ASSERT_NE(Player(), nullptr);
    }
};

TEST_F(CharacterViewScene, HeadScaleIsOnePlusTheCoefficientTimesTheAmount) {
    CharacterView& view = *Player();
    struct Case {
        Engine::Vector3 coefficient;
        float amount;
        Engine::Vector3 scale;
    };
    // Each axis is scaled on its own: with coefficient (0.1, 0.3, 0) and amount 10 the scale is 1
    // + 1 = 2, 1 + 3 = 4 and 1 + 0 = 1.
    const Case cases[] = {{{0.2f, 0.2f, 0.2f}, 0.0f, {1, 1, 1}}, {{0.2f, 0.2f, 0.2f}, 5.0f, {2, 2, 2}},
                          {{0.1f, 0.3f, 0.0f}, 10.0f, {2, 4, 1}}};
    for (const Case& c : cases) {
        view.ScalerCoefficient = c.coefficient;
        view.SetHeadNotAnimated(c.amount);
        const Engine::Vector3 s = view.Head->LocalScale();
        EXPECT_NEAR(s.x, c.scale.x, 1e-5f);
        EXPECT_NEAR(s.y, c.scale.y, 1e-5f);
        EXPECT_NEAR(s.z, c.scale.z, 1e-5f);
    }
    // Animated, it reaches the same scale once ScaleTime has passed, and the newest call wins.
    view.ScalerCoefficient = {0.2f, 0.2f, 0.2f};
    // Left alone, this call would end at 1 + 0.2 * 10 = 3; three frames later the next one takes
    // over, heading for 1 + 0.2 * 5 = 2.
    view.SetHeadAnimated(10.0f);
    Tick(3);
    view.SetHeadAnimated(5.0f);
    // ScaleTime is turned into frames at 60 a second; the three extra ones cover the fraction that
    // the cast cuts off.
    Tick(static_cast<int>(view.ScaleTime * 60.0f) + 3);
    EXPECT_NEAR(view.Head->LocalScale().x, 2.0f, 1e-4f);
}

TEST_F(CharacterViewScene, TheRouteIsFoundWithinHalfAUnitBelowTheOriginOnly) {
    // 0.35 lies inside the half-unit reach and 0.7 outside it.
    const std::pair<float, bool> cases[] = {{0.0f, true}, {0.35f, true}, {0.7f, false}};
    for (const auto& [height, found] : cases) {
        Engine::Ecs::World& world = World();
        // A new entity for each height, so a route found in one round cannot pass for a result of
        // the next.
        const Engine::Ecs::Entity e = world.NewEntity();
        world.Get<Taken>(e).value = 1;  // an entity to attach, without the route components
        CharacterView& view = *Player();
        view.Entity = world.Handle(e);
        view.GetTransform().SetPosition({0.5f, height, 120.0f});
        view.DetectSplineUnder();
        EXPECT_EQ(world.Has<SplineRef>(e), found) << "height " << height;
        if (found) {
            // The position along the route comes out equal to the z of 120 set above, within 0.05.
            EXPECT_NEAR(world.Get<SplinePosition>(e).value, 120.0f, 0.05f);
        }
        world.DestroyEntity(e);
    }
}

TEST_F(CharacterViewScene, TouchingAHatWearsItAndASecondHatReplacesIt) {
    auto makeHat = [](const std::string& name, Engine::Vector3 at) {
        Engine::GameObject& hat = Engine::SceneManager::Instance().ActiveScene()->CreateGameObject(name);
        hat.GetTransform().SetPosition(at);
        auto& trigger = hat.AddComponent<Engine::SphereCollider>();
        trigger.SetTrigger(true);
        trigger.SetRadius(0.4f);
        Engine::GameObject& wait = Engine::SceneManager::Instance().ActiveScene()->CreateGameObject("Wait", &hat.GetTransform());
        auto& view = hat.AddComponent<HatView>();
        view.Collider = &trigger;
        view.WaitParticle = &wait;
        return &view;
    };
    const Engine::Vector3 at = Player()->GetTransform().Position() + Engine::Vector3(0, 1, 0);
    HatView* first = makeHat("HatA", at);
    Tick(2);
    const Engine::Ecs::Entity e = PlayerEntity();
    ASSERT_TRUE(World().Has<Hat>(e));
    EXPECT_EQ(World().Get<Hat>(e).view.Get(), first);
    EXPECT_FALSE(first->Collider->Enabled());
    EXPECT_FALSE(first->WaitParticle->ActiveSelf());

    // Placed at the same point; the first hat's collider is off by now, so only the new one can be
    // touched.
    HatView* second = makeHat("HatB", at);
    Tick(2);
    EXPECT_EQ(World().Get<Hat>(e).view.Get(), second);
    EXPECT_FALSE(first->Collider->Enabled()) << "the first hat stays switched off where it is";
}

TEST_F(CharacterViewScene, RequestsOfOneFrameSumAndAGainMakesTheHeadGrow) {
    Engine::Ecs::World& world = World();
    const Engine::Ecs::Entity e = PlayerEntity();
    world.Get<Taken>(e).value = 5;
    world.Get<UpdateAmount>(e).value += 3;
    // Both requests land on one component before the frame runs, giving 3 - 3 = 0, so Taken stays
    // 5 and the character does not die.
    world.Get<UpdateAmount>(e).value += -3;
    Tick();
    EXPECT_FLOAT_EQ(world.Get<Taken>(e).value, 5.0f);
    EXPECT_FALSE(world.Has<UpdateAmount>(e));
    EXPECT_FALSE(world.Has<MakeDead>(e));

    world.Get<UpdateAmount>(e).value = 4;
    // Leaves time for the head animation to finish; the amount is then 5 + 4 = 9, which both the
    // counter text and the head scale below must show.
    Tick(40);
    EXPECT_EQ(Ui().GameScreen->IQCounter->text, "IQ 9");
    const float expected = 1.0f + Player()->ScalerCoefficient.y * 9.0f;
    EXPECT_NEAR(Player()->Head->LocalScale().y, expected, 1e-3f);
}

}  // namespace
