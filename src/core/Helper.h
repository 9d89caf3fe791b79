#pragma once
// Operations many places need: loading the level scene, requesting a state change and picking a
// random element. The start-up sequence of the same namespace (FullInit) sits in the game root,
// game/StartupSequence.h, above the screens and services it creates.
#include <cstdint>
#include <iterator>

#include "core/Components.h"
#include "platform/engine/Random.h"

namespace Engine::Ecs {
class World;
}

namespace Pellwick::Helper {

/// Loads the level scene of Progress.CurrentLevel (Scenes[level mod count], a negative level
/// wrapping from the end) at the end of this frame. With `showInterstitial` the ad wrapper is
/// asked for an interstitial first; the banner is hidden either way.
void LoadLevel(bool showInterstitial);
/// The position in a list of `sceneCount` scenes for `level`: level mod count, never negative;
/// -1 for an empty list.
std::int32_t SceneIndex(std::int32_t level, std::int32_t sceneCount);
/// Requests a state change: a new entity in `world` carrying a ChangeStateEvent. The state
/// machine applies it at its next run.
void ChangeState(Engine::Ecs::World& world, State state);

/// One element of `collection`, uniformly at random (the engine's generator); a default value
/// for an empty collection.
template <class Collection>
auto Random(const Collection& collection) -> std::remove_cvref_t<decltype(*std::begin(collection))> {
    const auto n = static_cast<int>(std::distance(std::begin(collection), std::end(collection)));
    if (n <= 0) return {};
    auto it = std::begin(collection);
    std::advance(it, Engine::Random::Range(0, n));
    return *it;
}

}  // namespace Pellwick::Helper
