/*
 * Hands each of the scene's references to a field visitor under its member's name.
 */
#include "core/SceneData.h"

#include "core/HatPosition.h"

namespace Pellwick {

void SceneData::DescribeFields(Engine::FieldVisitor& v) {
    v("VirtualCamera", VirtualCamera);
    v("Camera", Camera);
    v("SpawnPosition", SpawnPosition);
    v("HatPositions", HatPositions);
    v("FinalStage", FinalStage);
}

}  // namespace Pellwick
