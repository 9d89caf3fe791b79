#include "core/SceneData.h"

#include "obstacles/FinalStage.h"
#include "obstacles/HatPosition.h"
#include "platform/engine/Scene.h"

namespace Pellwick {

SceneData::SceneData() = default;
SceneData::~SceneData() = default;

void SceneData::DescribeFields(Engine::FieldVisitor& v) {
    v("VirtualCamera", VirtualCamera);
    v("Camera", Camera);
    v("SpawnPosition", SpawnPosition);
    v("HatPositions", HatPositions);
    v("FinalStage", FinalStage);
}

void SceneData::Awake() {
    // A level made without naming its stage still finds the one it holds.
    if (!FinalStage) {
        if (Engine::Scene* scene = GetGameObject().GetScene()) FinalStage = scene->FindComponent<Pellwick::FinalStage>(true);
    }
}

}  // namespace Pellwick
