#pragma once
// The level's effect pools, sized from what the level holds: each pickup can set off one sparkle
// and one head pop, each door and gate one head pop, each gate one wrong-answer burst; the start
// of the run adds two more pops (the spawn and the bonus).
#include <cstddef>

namespace Engine {
class Scene;
}

namespace Pellwick {

struct StaticData;
class EffectPool;

/// What in a level can set an effect off.
struct EffectSources {
    std::size_t gains = 0;   // pickups that add IQ
    std::size_t losses = 0;  // pickups that take it
    std::size_t doors = 0;
    std::size_t gates = 0;
};

EffectSources CountEffectSources(const Engine::Scene& level);

/// Prepares in `level` as many copies of each of the tuning record's effects as `sources` can set
/// off at most.
void PrepareLevelEffects(EffectPool& pool, const StaticData& tuning, const EffectSources& sources, Engine::Scene& level);

}  // namespace Pellwick
