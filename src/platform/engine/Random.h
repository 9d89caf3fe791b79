#pragma once
// Seedable random numbers. One generator serves the whole game (Random); a run started with the
// same seed (`--seed N`) draws the same numbers. RandomGenerator is the same thing as a value, for
// code that wants a stream of its own.
#include <cstdint>

namespace Engine {

/// A small fast generator (xoshiro256**, seeded through splitmix64). The same seed gives the same
/// numbers on every platform: no standard-library distribution is involved.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 1) { Seed(seed); }

    /// Restarts the sequence of `seed`.
    void Seed(std::uint64_t seed);
    /// The seed given last.
    std::uint64_t CurrentSeed() const { return seed_; }

    /// 64 random bits.
    std::uint64_t NextBits();
    /// A whole number in [min, max): `max` itself never comes. `min` when max <= min.
    int Range(int min, int max);
    /// A number in [min, max], both ends included (the order of the two does not matter).
    float Range(float min, float max);
    /// A number in [0, 1).
    float Value();

private:
    std::uint64_t state_[4];
    std::uint64_t seed_ = 1;
};

/// The game's generator. Seed 1 until the app seeds it.
class Random {
public:
    static void Seed(std::uint64_t seed) { Generator().Seed(seed); }
    static std::uint64_t CurrentSeed() { return Generator().CurrentSeed(); }
    /// A whole number in [min, max); `min` when max <= min.
    static int Range(int min, int max) { return Generator().Range(min, max); }
    /// A number in [min, max], both ends included.
    static float Range(float min, float max) { return Generator().Range(min, max); }
    /// A number in [0, 1).
    static float Value() { return Generator().Value(); }
    /// The generator behind these functions (main thread only).
    static RandomGenerator& Generator();
};

}  // namespace Engine
