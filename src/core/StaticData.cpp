/*
 * Names the tuning record's fields for a visitor, checks its scene and character lists, and holds
 * the one record shared by the whole process. Validate stops at the first problem it meets, so a
 * record with several reports them one at a time.
 */
#include "core/StaticData.h"

namespace Pellwick {

void StaticData::DescribeFields(Engine::FieldVisitor& v) {
    v("Scenes", Scenes);
    v("GameAnalytics", GameAnalytics);
    v("IronSourceWrapper", IronSourceWrapper);
    v("UI", UI);
    v("FadeTime", FadeTime);
    v("Characters", Characters);
    v("StartSpeed", StartSpeed);
    v("CollectableSpeed", CollectableSpeed);
    v("TakeEffect", TakeEffect);
    v("ControlPercent", ControlPercent);
    v("ControlAngle", ControlAngle);
    v("AngleSpeed", AngleSpeed);
    v("JumpSpeed", JumpSpeed);
    v("JumpPower", JumpPower);
    v("FloorMask", FloorMask);
    v("RaycastOffset", RaycastOffset);
    v("RaycastDistance", RaycastDistance);
    v("RaycastMask", RaycastMask);
    v("HeadGrowEffect", HeadGrowEffect);
    v("HeadShrinkEffect", HeadShrinkEffect);
    v("HatSpeed", HatSpeed);
    v("HatRotationSpeed", HatRotationSpeed);
    v("UnlockPrice", UnlockPrice);
    v("PreviewCamera", PreviewCamera);
    v("StartBiggerBonus", StartBiggerBonus);
    v("WrongAnswerEffect", WrongAnswerEffect);
}

std::string StaticData::Validate() const {
    // The level choice divides by the number of scenes.
    if (Scenes.empty()) return "/Scenes: needs at least one level scene name";
    // Positions count from 0: an empty second name is reported as "/Scenes/1: empty scene name".
    for (std::size_t i = 0; i < Scenes.size(); ++i) {
        if (Scenes[i].empty()) return "/Scenes/" + std::to_string(i) + ": empty scene name";
    }
    // Progress::CurrentSkinWithin falls back to skin 0, which needs a template to exist.
    if (Characters.empty()) return "/Characters: needs at least one character template (skin 0)";
    for (std::size_t i = 0; i < Characters.size(); ++i) {
        if (!Characters[i]) return "/Characters/" + std::to_string(i) + ": no CharacterView template";
    }
    return {};
}

namespace {
std::shared_ptr<StaticData>& AssetSlot() {
    // Built on the first call, so it does not depend on the initialization order of other globals.
    static std::shared_ptr<StaticData> asset;
    return asset;
}
}  // namespace

// The slot keeps ownership; the raw pointer is valid only while some shared owner holds the
// record.
StaticData* StaticData::Asset() { return AssetSlot().get(); }
void StaticData::SetAsset(std::shared_ptr<StaticData> asset) { AssetSlot() = std::move(asset); }

}  // namespace Pellwick
