#pragma once
// The tuning asset: one record for the whole game, read from content/game.json (keys are the field
// names below). Boot and every level's Game put it into the StaticData service slot, where the
// systems, behaviours and screens find it. Templates are referenced by name in the file:
// {"template": "Runner_Orange", "component": "CharacterView"}.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CharacterView.h"
#include "core/Helper.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

class UI;

// The record names the screen registry (menus/UI.h), which sits above this folder: it is made
// only where that type is complete, by the game root's loader (LoadStaticData) and by tests.
struct StaticData {
    /// Level scene names in play order; the level to load is Scenes[CurrentLevel mod count].
    std::vector<std::string> Scenes;
    /// Template of the analytics SDK's settings object, created once at start-up.
    Engine::Ref<Engine::Sdk::GameAnalyticsSettings> GameAnalytics;
    /// Template of the ad wrapper, created once at start-up.
    Engine::Ref<Wrappers::IronSourceWrapper> IronSourceWrapper;
    /// Template of the screen registry, created when no registry exists.
    Engine::Ref<Pellwick::UI> UI;
    /// Fade duration of the settings screen, seconds.
    float FadeTime = 1;
    /// One template per skin; the skin index is the position here.
    std::vector<Engine::Ref<CharacterView>> Characters;
    /// Running speed given to every character when play starts, units per second.
    float StartSpeed = 10;
    /// Speed of a collectable flying to the character, units per second.
    float CollectableSpeed = 3;
    /// Effect created where a collectable is credited; may be empty.
    Engine::Ref<Engine::GameObject> TakeEffect;
    /// Steering gain: lateral route offset per unit of finger travel.
    float ControlPercent = 0.8f;
    /// Not read by the pipeline.
    float ControlAngle = 150;
    /// Turning rate of a character's heading, degrees per second.
    float AngleSpeed = 180;
    /// A jump lasts the height difference divided by this.
    float JumpSpeed = 10;
    /// Height of a jump's arc, units.
    float JumpPower = 5;
    /// Layers of route floors; the route under a character is searched on these.
    Engine::LayerMask FloorMask;
    /// Offset from a character's root to the start of its forward ray, world units.
    Engine::Vector3 RaycastOffset{0, 0, 0};
    /// Length of the forward ray, units.
    float RaycastDistance = 0;
    /// Layers the forward ray can hit.
    Engine::LayerMask RaycastMask;
    /// Effects of a head growing / shrinking; one is picked at random.
    std::vector<Engine::Ref<Engine::GameObject>> HeadGrowEffect;
    std::vector<Engine::Ref<Engine::GameObject>> HeadShrinkEffect;
    /// Speed of a hat following a head or flying back, units per second.
    float HatSpeed = 100;
    /// Turning rate of a worn hat, degrees per second.
    float HatRotationSpeed = 360;
    /// Soft-currency price of unlocking a random skin.
    std::int32_t UnlockPrice = 300;
    /// Created at the spawn point when a level starts, shown by the skin screen.
    Engine::Ref<Engine::GameObject> PreviewCamera;
    /// IQ added by the menu's start-bigger button.
    std::int32_t StartBiggerBonus = 100;
    /// Effect of a wrong answer at a math gate; may be empty.
    Engine::Ref<Engine::GameObject> WrongAnswerEffect;

    void DescribeFields(Engine::FieldVisitor& v);

    /// Picks, uniformly at random, a position of `collection` that `received` does not hold; -1 and
    /// false when every position is held (or the collection is empty).
    template <class Collection>
    static bool GetFree(const Collection& collection, const std::vector<std::int32_t>& received, std::int32_t& i);

    /// Content problems the fields cannot express: "" when sound, else what is wrong, starting
    /// with the field's path ("/Scenes: ...").
    std::string Validate() const;

    /// The record the game runs with (set by the app after Load); null before.
    static StaticData* Asset();
    static void SetAsset(std::shared_ptr<StaticData> asset);
};

template <class Collection>
bool StaticData::GetFree(const Collection& collection, const std::vector<std::int32_t>& received, std::int32_t& i) {
    std::vector<std::int32_t> free;
    std::int32_t position = 0;
    for (auto it = std::begin(collection); it != std::end(collection); ++it, ++position) {
        bool held = false;
        for (std::int32_t r : received) held = held || r == position;
        if (!held) free.push_back(position);
    }
    if (free.empty()) {
        i = -1;
        return false;
    }
    i = Helper::Random(free);
    return true;
}

}  // namespace Pellwick
