/*
 * Turns a seed into four state words and draws every number from that state through NextBits.
 * Float draws and empty ranges aside, an integer Range may use more than one step of the sequence,
 * so adding or removing a draw shifts all later results.
 */
#include "platform/engine/Random.h"

namespace Engine {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    // The mixing is one-to-one and x differs each time, so at most one word is zero; an all-zero
    // state would only ever produce zeros.
    for (std::uint64_t& word : state_) word = SplitMix(x);
}

std::uint64_t RandomGenerator::NextBits() {
    const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);  // <= 2^32 - 1
    // Multiply-and-shift maps 32 random bits onto the span; rejecting the low remainder removes the bias.
    std::uint64_t product = (NextBits() >> 32) * span;
    if ((product & 0xffffffffull) < span) {
        // This is 2^32 mod span: for span 6 it is 4, so low halves 0 to 3 are redrawn. The outer
        // test skips the division for most draws when the span is small.
        const std::uint64_t threshold = (0x100000000ull - span) % span;
        while ((product & 0xffffffffull) < threshold) product = (NextBits() >> 32) * span;
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(product >> 32));
}

float RandomGenerator::Range(float min, float max) {
    // 24 bits: every value is exact in a float, and dividing by 2^24 - 1 makes both ends reachable.
    const float unit = static_cast<float>(NextBits() >> 40) / 16777215.0f;
    // Rounding here can land just outside the ends, hence the clamp below.
    const float value = min + (max - min) * unit;
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return value < lo ? lo : (value > hi ? hi : value);
}

// Dividing by 2^24 keeps the largest result, 16777215 / 16777216, below 1.
float RandomGenerator::Value() { return static_cast<float>(NextBits() >> 40) * (1.0f / 16777216.0f); }

RandomGenerator& Random::Generator() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace Engine
