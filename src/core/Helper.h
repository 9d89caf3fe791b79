#pragma once
// Operations many places need: loading the level scene, requesting a state change, the start-up
// sequence of the outside services and the screen registry, and picking a random element.
#include <cstdint>
#include <iterator>

#include "core/Components.h"
#include "platform/engine/Random.h"

namespace Engine::Ecs {
class World;
}

namespace Pellwick {

class UI;

class Helper {
public:
    /// Loads the level scene of Progress.CurrentLevel (Scenes[level mod count], a negative level
    /// wrapping from the end) at the end of this frame. With `showInterstitial` the ad wrapper is
    /// asked for an interstitial first; the banner is hidden either way.
    static void LoadLevel(bool showInterstitial);
    /// The position in a list of `sceneCount` scenes for `level`: level mod count, never negative;
    /// -1 for an empty list.
    static std::int32_t SceneIndex(std::int32_t level, std::int32_t sceneCount);
    /// Requests a state change: a new entity in `world` carrying a ChangeStateEvent. The state
    /// machine applies it at its next run.
    static void ChangeState(Engine::Ecs::World& world, State state);
    /// The start-up sequence: social SDK, attribution, analytics, screen registry, ad wrapper, in
    /// that order. Steps after the first create only what is missing, so it may run at every
    /// level start.
    static void FullInit();
    /// The screen registry of the service slot, created from StaticData.UI when the slot is empty
    /// or its registry was destroyed with its scene. Null (with an error line) without a template.
    static UI* InitializeUi();
    /// Creates the ad wrapper from StaticData.IronSourceWrapper when its slot is empty.
    static void InitializeIronSource();
    /// Starts the attribution service after a fetch of the remote settings (once per process).
    static void InitilizeTenjin();
    /// Creates the analytics SDK's settings object from StaticData.GameAnalytics and starts the
    /// SDK, when its slot is empty.
    static void InitializeGameAnalytics();

    /// One element of `collection`, uniformly at random (the engine's generator); a default value
    /// for an empty collection.
    template <class Collection>
    static auto Random(const Collection& collection) -> std::remove_cvref_t<decltype(*std::begin(collection))>;

    /// Set while the remote-settings fetch before the attribution start is under way.
    static bool _fetchingInProgress;

    Helper() = delete;
};

template <class Collection>
auto Helper::Random(const Collection& collection) -> std::remove_cvref_t<decltype(*std::begin(collection))> {
    const auto n = static_cast<int>(std::distance(std::begin(collection), std::end(collection)));
    if (n <= 0) return {};
    auto it = std::begin(collection);
    std::advance(it, Engine::Random::Range(0, n));
    return *it;
}

}  // namespace Pellwick
