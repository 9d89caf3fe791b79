#include "platform/render/ParticleBurst.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/RenderWorld.h"

namespace Engine {

float ParticleBurst::Random01() {
    // xorshift32: cheap, and repeatable from the seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleBurst::Play() {
    const std::uint64_t s = seed != 0 ? static_cast<std::uint64_t>(seed) : InstanceId();
    // A reused effect bursts differently each time; its first burst is the seed's.
    rng_ = static_cast<std::uint32_t>((s + plays_ * 0x9E3779B9ull) * 2654435761u) | 1u;
    ++plays_;
    const int n = std::max(count, 0);
    particles_.resize(static_cast<std::size_t>(n));
    const Transform& t = GetTransform();
    const Vector3 origin = t.Position();
    const Quaternion rot = t.Rotation();
    const float cosSpread = std::cos(Clamp(spreadAngle, 0.0f, 180.0f) * Deg2Rad);
    for (Particle& p : particles_) {
        // Uniform direction inside the cone: cos(theta) uniform in [cosSpread, 1].
        const float cosT = 1.0f - Random01() * (1.0f - cosSpread);
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = Random01() * 6.2831853f;
        const Vector3 local(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
        const float speed = Lerp(speedMin, speedMax, Random01());
        p.position = origin;
        p.velocity = rot * local * speed;
        p.color = colors.empty() ? Color{} : colors[std::min(colors.size() - 1, static_cast<std::size_t>(Random01() * colors.size()))];
        p.age = 0;
        p.lifetime = std::max(0.01f, lifetime * (1.0f + lifetimeJitter * (Random01() * 2.0f - 1.0f)));
        p.size = startSize;
    }
    alive_ = particles_.size();
}

void ParticleBurst::Stop() { alive_ = 0; }

void ParticleBurst::Simulate(float dt) {
    if (alive_ == 0 || !(dt > 0.0f)) return;
    const float keep = 1.0f / (1.0f + std::max(drag, 0.0f) * dt);
    std::size_t i = 0;
    while (i < alive_) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Keep the alive ones packed at the front.
            std::swap(p, particles_[alive_ - 1]);
            --alive_;
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        const float f = p.age / p.lifetime;
        p.size = Lerp(startSize, endSize, f);
        ++i;
    }
}

void ParticleBurst::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleBurst::Update() { Simulate(Time::DeltaTime()); }

void ParticleBurst::OnActivated() {
    Behaviour::OnActivated();
    RenderWorld::Add(RenderWorld::Get().particles, this);
}

void ParticleBurst::OnDeactivated() {
    RenderWorld::Remove(RenderWorld::Get().particles, this);
    Behaviour::OnDeactivated();
}

void ParticleBurst::DescribeFields(FieldVisitor& v) {
    v.VisitCount("count", count, 0, kMaxParticles);
    // Room for a burst as the content has it, made as it loads: its first burst, often in a frame
    // long after (the win's confetti), then takes nothing from the heap.
    if (count > 0) particles_.reserve(static_cast<std::size_t>(count));
    v("speedMin", speedMin);
    v("speedMax", speedMax);
    v("spreadAngle", spreadAngle);
    v("gravity", gravity);
    v("drag", drag);
    v("lifetime", lifetime);
    v("lifetimeJitter", lifetimeJitter);
    v("startSize", startSize);
    v("endSize", endSize);
    v("colors", colors);
    v("fadeOut", fadeOut);
    v("playOnEnable", playOnEnable);
    v("seed", seed);
}

}  // namespace Engine
