#pragma once
// A one-shot burst of coloured soft dots (pickup sparkles, head pops): every particle starts at
// the object's position with a random speed inside a cone around the object's up axis, falls with
// gravity, slows with drag, shrinks from startSize to endSize and fades out over its lifetime.
// Particles live in world space, so moving the object after the burst leaves them behind; their
// size follows the object's scale (effects shrink away by scaling their object).
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/reactive/BlockPool.h"

namespace Engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float age = 0;
    float lifetime = 1;
    /// Size now, world units (before the object's scale).
    float size = 0;
};

class ParticleBurst final : public Behaviour {
    ENGINE_COMPONENT(ParticleBurst)
public:
    /// Most particles one burst may have (content asking for more is refused when it loads).
    static constexpr std::int32_t kMaxParticles = 4096;
    std::int32_t count = 24;
    /// Launch speed range, units per second.
    float speedMin = 2.0f;
    float speedMax = 5.0f;
    /// Half-angle of the launch cone around the object's up axis, degrees (180: every direction).
    float spreadAngle = 60.0f;
    /// Downward acceleration, units per second squared.
    float gravity = 9.81f;
    /// Fraction of speed lost per second.
    float drag = 1.0f;
    /// Seconds each particle lives; each varies by up to `lifetimeJitter` of it.
    float lifetime = 0.8f;
    float lifetimeJitter = 0.3f;
    float startSize = 0.25f;
    float endSize = 0.05f;
    /// Each particle takes one of these at random (white when empty).
    std::vector<Color> colors{{1.0f, 0.85f, 0.2f, 1}, {1.0f, 0.55f, 0.15f, 1}, {1, 1, 1, 1}};
    bool fadeOut = true;
    /// Burst when the object becomes active.
    bool playOnEnable = true;
    /// Random seed; 0 uses the component's instance id (different bursts look different).
    std::int32_t seed = 0;

    /// Starts a new burst from the object's current pose (replacing any particles still alive);
    /// each burst after the first draws other numbers from the seed.
    void Play();
    /// Removes every particle.
    void Stop();
    /// True while any particle is alive.
    bool IsPlaying() const { return alive_ > 0; }
    std::size_t AliveCount() const { return alive_; }
    /// The particles, alive ones first (AliveCount() of them).
    const std::vector<Particle, BlockAllocator<Particle>>& Particles() const { return particles_; }
    /// Advances the burst by `dt` seconds (Update does it with the frame's game time).
    void Simulate(float dt);

    void DescribeFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;
    void OnActivated() override;
    void OnDeactivated() override;

private:
    // Reserved as the content loads, in kept blocks where a burst fits one.
    std::vector<Particle, BlockAllocator<Particle>> particles_;
    std::size_t alive_ = 0;
    std::uint32_t rng_ = 0;
    std::uint64_t plays_ = 0;
    float Random01();
};

}  // namespace Engine
