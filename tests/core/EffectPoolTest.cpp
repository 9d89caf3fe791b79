// The effect pool: prepared copies sleep until taken, a taken copy starts as a fresh one would (at
// the place asked, at the template's scale, bursting), its clean-up hands it back instead of
// destroying it, and a pool with no free copy left makes a new one and says so.
#include "game/GameFixture.h"

#include "core/AutoDestroyWithScale.h"
#include "core/EffectPool.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderWorld.h"

namespace {

using namespace Pellwick;
using CoreTest::GameFixture;

class EffectPoolScene : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Open("CoreTestLevel");
        Tick();
        level = Engine::SceneManager::Instance().ActiveScene();
        ASSERT_NE(level, nullptr);
        // A template sleeps under a switched-off holder, as the tuning record's do.
        Engine::GameObject& holder = level->CreateGameObject("Templates");
        holder.SetActive(false);
        effect = &level->CreateGameObject("PoolTestEffect", &holder.GetTransform());
        effect->GetTransform().SetLocalScale({2, 2, 2});
        auto& burst = effect->AddComponent<Engine::ParticleBurst>();
        burst.count = 8;
        auto& cleanup = effect->AddComponent<AutoDestroyWithScale>();
        cleanup.Delay = 0.1f;
        cleanup.Time = 0.1f;
    }

    static bool Rendered(const Engine::ParticleBurst* burst) {
        const auto& list = Engine::RenderWorld::Get().particles;
        return std::find(list.begin(), list.end(), burst) != list.end();
    }

    /// Copies of the template in the level, in use or not.
    int Copies() const {
        int count = 0;
        for (const auto& object : level->Objects()) {
            if (object->Name() == "PoolTestEffect" && object.get() != effect && !object->IsDestroyRequested()) ++count;
        }
        return count;
    }

    Engine::Scene* level = nullptr;
    Engine::GameObject* effect = nullptr;
    EffectPool pool;
};

TEST_F(EffectPoolScene, ACopyIsTakenFreshAndHandedBackByItsCleanUp) {
    pool.Prepare(*effect, 2, *level);
    EXPECT_EQ(pool.Prepared(*effect), 2u);
    EXPECT_EQ(Copies(), 2);
    for (const auto& object : level->Objects()) {
        if (object->Name() != "PoolTestEffect" || object.get() == effect) continue;
        EXPECT_FALSE(object->ActiveInHierarchy()) << "a prepared copy plays before it is taken";
        EXPECT_FALSE(Rendered(object->GetComponent<Engine::ParticleBurst>()));
    }

    Engine::GameObject& first = pool.Take(*effect, {1, 2, 3}, Engine::IdentityRotation());
    Engine::GameObject& second = pool.Take(*effect, {4, 5, 6}, Engine::IdentityRotation());
    EXPECT_NE(&first, &second);
    EXPECT_EQ(Copies(), 2) << "taking a prepared copy made an object";
    EXPECT_EQ(pool.Misses(), 0u);
    EXPECT_TRUE(first.ActiveInHierarchy());
    EXPECT_EQ(first.GetTransform().Position(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(second.GetTransform().Position(), Engine::Vector3(4, 5, 6));
    auto* burst = first.GetComponent<Engine::ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_TRUE(Rendered(burst));
    EXPECT_EQ(burst->Particles()[0].position, Engine::Vector3(1, 2, 3));
    const Engine::Vector3 firstLaunch = burst->Particles()[0].velocity;

    // Both in use: a third is a new copy, counted as a miss, and its clean-up destroys it.
    Engine::Ref<Engine::GameObject> extra = &pool.Take(*effect, {0, 0, 0}, Engine::IdentityRotation());
    EXPECT_EQ(pool.Misses(), 1u);
    EXPECT_EQ(Copies(), 3);

    const Engine::Ref<Engine::GameObject> firstRef = &first, secondRef = &second;
    Tick(20);  // past the delay and the shrinking
    ASSERT_NE(firstRef.Get(), nullptr) << "the clean-up destroyed a pooled copy";
    ASSERT_NE(secondRef.Get(), nullptr) << "the clean-up destroyed a pooled copy";
    EXPECT_FALSE(first.ActiveSelf()) << "the clean-up did not hand the copy back";
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_FALSE(Rendered(burst));
    EXPECT_EQ(extra.Get(), nullptr) << "the unpooled copy was not destroyed";
    EXPECT_EQ(Copies(), 2);

    // Taken again: the same object, grown back to the template's scale, bursting anew.
    Engine::GameObject& again = pool.Take(*effect, {7, 8, 9}, Engine::IdentityRotation());
    EXPECT_TRUE(&again == &first || &again == &second);
    EXPECT_EQ(again.GetTransform().LocalScale(), Engine::Vector3(2, 2, 2));
    auto* againBurst = again.GetComponent<Engine::ParticleBurst>();
    EXPECT_TRUE(againBurst->IsPlaying());
    EXPECT_EQ(againBurst->Particles()[0].position, Engine::Vector3(7, 8, 9));
    if (&again == &first) EXPECT_NE(againBurst->Particles()[0].velocity, firstLaunch) << "a reused burst repeats itself";
    Tick(3);
    EXPECT_TRUE(again.ActiveSelf()) << "the clean-up's wait did not start again";
    EXPECT_EQ(pool.Misses(), 1u);
}

TEST_F(EffectPoolScene, AnUnpreparedTemplateIsCopiedAsBefore) {
    Engine::GameObject& copy = pool.Take(*effect, {1, 0, 0}, Engine::IdentityRotation());
    EXPECT_EQ(pool.Misses(), 1u);
    EXPECT_EQ(pool.Prepared(*effect), 0u);
    EXPECT_EQ(Copies(), 1);
    EXPECT_TRUE(copy.ActiveInHierarchy());
    EXPECT_EQ(copy.GetTransform().LocalScale(), Engine::Vector3(2, 2, 2));
}

}  // namespace
