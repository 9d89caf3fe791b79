#include "core/StaticData.h"

#include "core/CharacterView.h"
#include "menus/UI.h"
#include "platform/engine/ContentDatabase.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "services/IronSourceWrapper.h"

namespace Pellwick {

StaticData::StaticData() = default;
StaticData::~StaticData() = default;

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
    for (std::size_t i = 0; i < Scenes.size(); ++i) {
        if (Scenes[i].empty()) return "/Scenes/" + std::to_string(i) + ": empty scene name";
    }
    if (Characters.empty()) return "/Characters: needs at least one character template (skin 0)";
    for (std::size_t i = 0; i < Characters.size(); ++i) {
        if (!Characters[i]) return "/Characters/" + std::to_string(i) + ": no CharacterView template";
    }
    return {};
}

Engine::Result<std::shared_ptr<StaticData>> StaticData::Load(Engine::ContentDatabase& content) {
    auto data = std::make_shared<StaticData>();
    const std::filesystem::path file = content.Directory() / content.TuningFile();
    Engine::Result<void> read = content.LoadRecord(file, "StaticData", *data);
    if (!read) return Engine::Failure{read.Error()};
    if (std::string problem = data->Validate(); !problem.empty()) {
        return Engine::Failure{content.Label(file) + ": /StaticData" + problem};
    }
    return data;
}

namespace {
std::shared_ptr<StaticData>& AssetSlot() {
    static std::shared_ptr<StaticData> asset;
    return asset;
}
}  // namespace

StaticData* StaticData::Asset() { return AssetSlot().get(); }
void StaticData::SetAsset(std::shared_ptr<StaticData> asset) { AssetSlot() = std::move(asset); }

}  // namespace Pellwick
