/*
 * Checks the ParticleBurst simulation without drawing anything. The fixture makes components that
 * wait for Play, and the tests then step them with Simulate at fixed times. They cover launch
 * direction and speed, gravity, size over life, retirement of particles and how the seed governs
 * the random numbers.
 */
#include <gtest/gtest.h>

#include "platform/engine/SceneManager.h"
#include "platform/render/ParticleBurst.h"

using namespace Engine;

namespace {

struct Burst : ::testing::Test {
    SceneManager manager;
    Scene& scene = manager.CreateScene("fx");
    ParticleBurst& Make(std::int32_t seed) {
        GameObject& go = scene.CreateGameObject("fx");
        go.GetTransform().SetPosition({1, 2, 3});
        auto& b = go.AddComponent<ParticleBurst>();
        b.seed = seed;
        b.playOnEnable = false;
        return b;
    }
};

TEST_F(Burst, LaunchesInsideTheConeAndFallsUntilTheLifetimeEnds) {
    ParticleBurst& b = Make(7);
    b.count = 50;
    b.spreadAngle = 30;
    b.speedMin = 2;
    b.speedMax = 4;
    b.drag = 0;
    b.lifetime = 1;
    b.lifetimeJitter = 0;
    b.Play();
    ASSERT_EQ(b.AliveCount(), 50u);
    for (const Particle& p : b.Particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 4.0f + 1e-4f);
        // The cosine of the angle to straight up. A spread of 30 degrees means at most 30 degrees
        // off the axis, so at least about 0.866.
        EXPECT_GE(p.velocity.y / speed, std::cos(30 * Deg2Rad) - 1e-4f);
        EXPECT_EQ(p.position, Vector3(1, 2, 3));
    }
    const Vector3 v0 = b.Particles()[0].velocity;
    b.Simulate(0.5f);
    // With drag at 0, half a second of gravity takes 4.905 off the upward speed. Half of the 1
    // second lifetime is also gone, so the size below is midway between start and end.
    EXPECT_NEAR(b.Particles()[0].velocity.y, v0.y - 9.81f * 0.5f, 1e-4f);
    EXPECT_NEAR(b.Particles()[0].size, (b.startSize + b.endSize) * 0.5f, 1e-5f);
    // The two steps add up to 1.1 seconds, past the lifetime of 1 that all particles share without
    // jitter.
    b.Simulate(0.6f);
    EXPECT_FALSE(b.IsPlaying());
}

TEST_F(Burst, SameSeedSameBurstAndUnevenLifetimesRetireOneByOne) {
    ParticleBurst& a = Make(11);
    ParticleBurst& c = Make(11);
    a.Play();
    c.Play();
    for (std::size_t i = 0; i < a.Particles().size(); ++i) EXPECT_EQ(a.Particles()[i].velocity, c.Particles()[i].velocity);

    a.lifetimeJitter = 0.5f;
    a.Play();
    std::size_t last = a.AliveCount();
    bool sawPartial = false;
    // The step limit keeps the loop finite, at 2 simulated seconds, if the burst never ends.
    for (int step = 0; step < 100 && a.IsPlaying(); ++step) {
        a.Simulate(0.02f);
        EXPECT_LE(a.AliveCount(), last);
        sawPartial |= a.AliveCount() > 0 && a.AliveCount() < a.Particles().size();
        last = a.AliveCount();
        // Live particles sit at the front of Particles(), which keeps its full size while
        // AliveCount() shrinks. Entries past that count are dead and not checked.
        for (std::size_t i = 0; i < a.AliveCount(); ++i) EXPECT_LT(a.Particles()[i].age, a.Particles()[i].lifetime);
    }
    EXPECT_TRUE(sawPartial);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(Burst, EachBurstAfterTheFirstDrawsOtherNumbersAndTheFirstFollowsTheSeed) {
    ParticleBurst& a = Make(5);
    ParticleBurst& b = Make(5);
    a.Play();
    const Vector3 first = a.Particles()[0].velocity;
    a.Play();
    EXPECT_NE(a.Particles()[0].velocity, first) << "a reused burst repeats its last one";
    b.Play();
    EXPECT_EQ(b.Particles()[0].velocity, first) << "a first burst does not follow its seed";
}

}  // namespace
